// The console in a web page: the screen's cells as text in #screen.
#pragma once

#include <cstdint>
#include <vector>

#include "console/display.hpp"
#include "console/front_buffer.hpp"

namespace quorrinth {

class PageScreen final : public Display {
public:
    /// Sends the page the cells that changed since the last call, all in
    /// one call.
    void present(const Screen& screen) override;

private:
    FrontBuffer front_;  // what the page shows
    std::vector<std::int32_t> words_;
};

}  // namespace quorrinth
