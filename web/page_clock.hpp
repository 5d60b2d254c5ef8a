// The browser's calendar clock.
#pragma once

#include "console/clock.hpp"

namespace quorrinth {

// Reads the page's clock (Date.now) for the seed and the wait alike; a
// wait gives the page back to the browser while it sleeps.
class PageClock final : public Clock {
public:
    std::int64_t now() override;
    void sleep_past(std::int64_t second) override;
};

}  // namespace quorrinth
