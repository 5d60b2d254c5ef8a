#include "console/clock.hpp"

namespace quorrinth {

namespace {
// After a wake that still shows the old second, the next look comes this
// much later: long enough not to spin, short against a second.
constexpr long kRecheckNs = 1'000'000;
constexpr long kSecondNs = 1'000'000'000;
}  // namespace

void sleep_past_second(std::int64_t second, const std::function<TimeOfDay()>& read,
                       const std::function<void(long)>& sleep_ns) {
    for (;;) {
        const TimeOfDay t = read();
        if (t.seconds > second) return;
        if (t.seconds < second) {
            // The clock stands before the second waited past (it was set
            // back): wait a whole second at a time, never in a tight loop.
            sleep_ns(kSecondNs);
            continue;
        }
        const long rest = kSecondNs - t.nanoseconds;
        sleep_ns(rest > kRecheckNs ? rest : kRecheckNs);
    }
}

}  // namespace quorrinth
