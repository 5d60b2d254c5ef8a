#include "console/clock.hpp"

namespace quorrinth {

namespace {
// How long to sleep again when a wake still shows the old second: long
// enough not to spin, short against a second.
constexpr long kRecheckNs = 1'000'000;
constexpr long kSecondNs = 1'000'000'000;
}  // namespace

void sleep_past_second(std::int64_t second, const std::function<TimeOfDay()>& read,
                       const std::function<void(long)>& sleep_ns) {
    for (;;) {
        const TimeOfDay t = read();
        if (t.seconds > second) return;
        if (t.seconds < second) {
            // The clock was set back: sleep a second at a time rather
            // than spin.
            sleep_ns(kSecondNs);
            continue;
        }
        const long rest = kSecondNs - t.nanoseconds;
        sleep_ns(rest > kRecheckNs ? rest : kRecheckNs);
    }
}

}  // namespace quorrinth
