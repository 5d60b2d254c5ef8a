// The calendar clock, in whole seconds.
#pragma once

#include <cstdint>
#include <functional>

namespace quorrinth {

class Clock {
public:
    virtual ~Clock() = default;
    // The calendar time in whole seconds.
    virtual std::int64_t now() = 0;
    // Returns as soon as now() shows a second later than `second`,
    // sleeping until then; it never skips a second.
    virtual void sleep_past(std::int64_t second) = 0;
};

// A reading of a clock that has a finer grain than seconds.
struct TimeOfDay {
    std::int64_t seconds = 0;
    long nanoseconds = 0;  // 0 to 999,999,999
};

// The wait of Clock::sleep_past for a host clock: `read` is the clock
// that now() reads too, `sleep_ns` sleeps about that long (and may come
// back early). It sleeps for the rest of the second as `read` tells it,
// and again for a moment when it wakes while `read` still shows the old
// second.
void sleep_past_second(std::int64_t second, const std::function<TimeOfDay()>& read,
                       const std::function<void(long)>& sleep_ns);

}  // namespace quorrinth
