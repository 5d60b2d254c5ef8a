// A clock set by hand; each sleep moves it on to the second after the one
// waited past.
#pragma once

#include <cstdint>

#include "console/clock.hpp"

namespace quorrinth {

class SettableClock final : public Clock {
public:
    explicit SettableClock(std::int64_t start = 0) : now_(start) {}
    std::int64_t now() override { return now_; }
    void sleep_past(std::int64_t second) override {
        if (now_ <= second) now_ = second + 1;
        ++sleeps_;
    }
    void set(std::int64_t t) { now_ = t; }
    int sleeps() const { return sleeps_; }

private:
    std::int64_t now_;
    int sleeps_ = 0;
};

}  // namespace quorrinth
