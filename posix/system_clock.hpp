// The calendar clock of a Unix machine.
#pragma once

#include <functional>

#include "console/clock.hpp"

namespace quorrinth {

// Reads CLOCK_REALTIME through the C library, for the seed and the wait
// alike, so that a preloaded time library can freeze or step both.
class SystemClock final : public Clock {
public:
    /// `sleep_ns` sleeps about that many nanoseconds; the terminal passes one
    /// that also answers signals meanwhile.
    explicit SystemClock(std::function<void(long)> sleep_ns = {});
    std::int64_t now() override;
    void sleep_past(std::int64_t second) override;

private:
    std::function<void(long)> sleep_ns_;
};

}  // namespace quorrinth
