// The calendar clock, in whole seconds.
#pragma once

#include <cstdint>
#include <functional>

namespace quorrinth {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() = 0;
    // Sleeps until the clock has moved on to its next second.
    virtual void sleep_until_next_second() = 0;
};

// The host's clock, read through the C library (so that a preloaded
// time library can freeze or step it).
class SystemClock final : public Clock {
public:
    // `sleep_ms` waits about that many milliseconds; the terminal passes one
    // that also answers signals while it waits.
    explicit SystemClock(std::function<void(int)> sleep_ms = {});
    std::int64_t now() override;
    void sleep_until_next_second() override;

private:
    std::function<void(int)> sleep_ms_;
};

// A clock that tests set by hand; each sleep moves it on by one second.
class SettableClock final : public Clock {
public:
    explicit SettableClock(std::int64_t start = 0) : now_(start) {}
    std::int64_t now() override { return now_; }
    void sleep_until_next_second() override { ++now_; ++sleeps_; }
    void set(std::int64_t t) { now_ = t; }
    int sleeps() const { return sleeps_; }

private:
    std::int64_t now_;
    int sleeps_ = 0;
};

}  // namespace quorrinth
