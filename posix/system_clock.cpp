#include "posix/system_clock.hpp"

#include <ctime>
#include <utility>

namespace quorrinth {

namespace {

TimeOfDay read_realtime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return {static_cast<std::int64_t>(ts.tv_sec), ts.tv_nsec};
}

}  // namespace

SystemClock::SystemClock(std::function<void(long)> sleep_ns) : sleep_ns_(std::move(sleep_ns)) {
    if (!sleep_ns_) {
        sleep_ns_ = [](long ns) {
            timespec ts{ns / 1'000'000'000L, ns % 1'000'000'000L};
            nanosleep(&ts, nullptr);
        };
    }
}

std::int64_t SystemClock::now() { return read_realtime().seconds; }

void SystemClock::sleep_past(std::int64_t second) { sleep_past_second(second, read_realtime, sleep_ns_); }

}  // namespace quorrinth
