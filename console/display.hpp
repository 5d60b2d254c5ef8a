// Where the screen is shown, and where standard output goes.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace quorrinth {

class Display {
public:
    virtual ~Display() = default;
    // Shows the screen as it is now; called before every wait for a key.
    virtual void present(const Screen& screen) = 0;
};

// Standard output when it is not the console.
class Output {
public:
    virtual ~Output() = default;
    virtual void write(std::string_view text) = 0;
};

class StringOutput final : public Output {
public:
    void write(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace quorrinth
