// Starting gold: one draw over the class's range, no reseed.
#include "rules/steps.hpp"

namespace quorrinth {

void draw_gold(Context& c) {
    const ClassRow& cls = class_row(c.record.class_code);
    const int range = cls.gold_high - cls.gold_low;
    c.record.gold = static_cast<std::int16_t>(c.draw(range) + 1 + cls.gold_low);
}

}  // namespace quorrinth
