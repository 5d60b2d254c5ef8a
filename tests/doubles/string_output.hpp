// Standard output kept in a string.
#pragma once

#include <string>
#include <string_view>

#include "console/display.hpp"

namespace quorrinth {

class StringOutput final : public Output {
public:
    void write(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace quorrinth
