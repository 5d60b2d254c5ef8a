#include "console/clock.hpp"

#include <ctime>
#include <utility>

namespace quorrinth {

SystemClock::SystemClock(std::function<void(int)> sleep_ms) : sleep_ms_(std::move(sleep_ms)) {
    if (!sleep_ms_) {
        sleep_ms_ = [](int ms) {
            timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
            nanosleep(&ts, nullptr);
        };
    }
}

std::int64_t SystemClock::now() { return static_cast<std::int64_t>(std::time(nullptr)); }

void SystemClock::sleep_until_next_second() {
    const std::int64_t start = now();
    while (now() == start) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        // Wake just after the boundary; a clock that stands still is
        // asked again once a second, never in a tight loop.
        const long rest_ms = 1000 - ts.tv_nsec / 1000000L;
        sleep_ms_(static_cast<int>(rest_ms) + 2);
    }
}

}  // namespace quorrinth
