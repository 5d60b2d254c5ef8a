#include "console/clock.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/doubles/settable_clock.hpp"

namespace quorrinth {

namespace {

// A host clock in nanoseconds: its sleeps are timed exactly, but the
// second it reads moves on `lag_ns` after the true boundary, as time()
// does on Linux at the next timer tick.
struct LaggingClock {
    std::int64_t true_ns;
    std::int64_t lag_ns;
    std::vector<long> sleeps;

    TimeOfDay read() const {
        const std::int64_t seen = true_ns - lag_ns;
        return {seen / 1'000'000'000, static_cast<long>(seen % 1'000'000'000)};
    }
    void sleep(long ns) {
        sleeps.push_back(ns);
        true_ns += ns;
    }
};

std::int64_t wait_past(LaggingClock& clock, std::int64_t second) {
    sleep_past_second(
        second, [&] { return clock.read(); }, [&](long ns) { clock.sleep(ns); });
    return clock.read().seconds;
}

}  // namespace

TEST(SleepPast, WakesInTheNextSecondAndNeverSkipsOne) {
    constexpr std::int64_t kS = 1000;
    struct Case {
        std::int64_t start_ns;  // into second S
        std::int64_t lag_ns;
    };
    for (const Case c : {Case{0, 0}, Case{999'999'999, 0}, Case{300'000'000, 3'400'000}, Case{999'000'000, 3'400'000},
                         Case{500'000'000, 40'000'000}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.start_ns << " ns, lag " << c.lag_ns << " ns");
        LaggingClock clock{kS * 1'000'000'000 + c.start_ns + c.lag_ns, c.lag_ns, {}};
        EXPECT_EQ(wait_past(clock, kS), kS + 1);
        const std::int64_t woke_ns = clock.read().nanoseconds;
        EXPECT_LT(woke_ns, 2'000'000) << "woke late into the second";
        EXPECT_LE(clock.sleeps.size(), 2u + static_cast<std::size_t>(c.lag_ns / 1'000'000));
        for (long ns : clock.sleeps) EXPECT_GE(ns, 1'000'000) << "a wait shorter than a millisecond spins";
    }
}

TEST(SleepPast, ReturnsAtOnceWhenTheClockHasMovedOn) {
    LaggingClock clock{1001LL * 1'000'000'000, 0, {}};
    EXPECT_EQ(wait_past(clock, 1000), 1001);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(SettableClock, ASleepMovesItToTheSecondAfter) {
    SettableClock clock(1000);
    clock.sleep_past(1000);
    EXPECT_EQ(clock.now(), 1001);
    clock.sleep_past(990);
    EXPECT_EQ(clock.now(), 1001);
    EXPECT_EQ(clock.sleeps(), 2);
}

}  // namespace quorrinth
