// The one random generator of a run: a 32-bit linear congruential state,
// seeded with 16 bits, yielding bits 16-30 of each new state.
#pragma once

#include <cstdint>

namespace quorrinth {

class Random {
public:
    void seed(std::uint16_t value) { state_ = value; }

    /// Returns the next value, 0 to 32767.
    int next() {
        state_ = state_ * 22695477U + 1U;
        return static_cast<int>((state_ >> 16) & 0x7FFFU);
    }

    /// Returns a draw of n: the next value modulo n, 0 to n-1.
    int draw(int n) { return next() % n; }

private:
    std::uint32_t state_ = 0;
};

}  // namespace quorrinth
