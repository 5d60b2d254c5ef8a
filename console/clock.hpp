// The calendar clock, in whole seconds.
#pragma once

#include <cstdint>
#include <functional>

namespace quorrinth {

class Clock {
public:
    virtual ~Clock() = default;
    /// Returns the calendar time in whole seconds.
    virtual std::int64_t now() = 0;
    /// Sleeps until now() shows a second later than `second`, and returns
    /// within that next second.
    virtual void sleep_past(std::int64_t second) = 0;
};

// A clock reading finer than seconds.
struct TimeOfDay {
    std::int64_t seconds = 0;
    long nanoseconds = 0;  // 0 to 999,999,999
};

/// Clock::sleep_past for a host's clock: `read` reads the clock that now()
/// reads, `sleep_ns` sleeps about that long and may return early. Sleeps
/// for the rest of the second, then briefly again while `read` still shows
/// `second`.
void sleep_past_second(std::int64_t second, const std::function<TimeOfDay()>& read,
                       const std::function<void(long)>& sleep_ns);

}  // namespace quorrinth
