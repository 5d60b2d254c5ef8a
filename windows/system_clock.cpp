#include "windows/system_clock.hpp"

#include <windows.h>

#include <utility>

namespace quorrinth {

namespace {

// From 1601, the start of the system's time, to 1970, in its ticks of
// 100 ns.
constexpr std::int64_t kUnixEpochTicks = 116'444'736'000'000'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

TimeOfDay read_system_time() {
    FILETIME ft{};
    GetSystemTimePreciseAsFileTime(&ft);
    const std::int64_t ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) |
                                                         ft.dwLowDateTime) -
                               kUnixEpochTicks;
    std::int64_t seconds = ticks / kTicksPerSecond;
    std::int64_t rest = ticks % kTicksPerSecond;
    if (rest < 0) {
        --seconds;
        rest += kTicksPerSecond;
    }
    return {seconds, static_cast<long>(rest * 100)};
}

}  // namespace

WindowsClock::WindowsClock(std::function<void(long)> sleep_ns) : sleep_ns_(std::move(sleep_ns)) {
    if (!sleep_ns_) sleep_ns_ = [](long ns) { Sleep(static_cast<DWORD>((ns + 999'999) / 1'000'000)); };
}

std::int64_t WindowsClock::now() { return read_system_time().seconds; }

void WindowsClock::sleep_past(std::int64_t second) { sleep_past_second(second, read_system_time, sleep_ns_); }

}  // namespace quorrinth
