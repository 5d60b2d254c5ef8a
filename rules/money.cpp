// Starting gold: one draw over the class's range, no reseed.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {
struct GoldBounds {
    std::int16_t low, high;
};
// By class code.
constexpr GoldBounds kGold[] = {
    {0, 1}, {30, 180}, {50, 200}, {20, 120}, {20, 120}, {20, 80}, {20, 80}, {30, 180}, {50, 200}, {5, 20}, {50, 200},
};
}  // namespace

void Money(Context& c) {
    const std::int16_t cls = c.record.class_;
    const GoldBounds b = kGold[cls >= kCleric && cls <= kPalladin ? cls : 0];
    const int range = b.high - b.low;
    c.record.gold = static_cast<std::int16_t>(c.draw(range) + 1 + b.low);
}

}  // namespace quorrinth
