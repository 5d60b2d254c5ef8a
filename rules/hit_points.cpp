// Hit points: a draw of the hit die, plus 1, plus the constitution
// adjustment of every row that matches. The draw goes on from the armor's,
// without a reseed; the sheet prints the hit points and nothing keeps them.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {

struct ConstitutionAdjustment {
    std::int16_t class_code;  // 0 for every class
    std::int16_t least, most;
    std::int16_t add;
};
constexpr ConstitutionAdjustment kAdjustments[] = {
    {0, 15, 15, 1},
    {0, 16, 32767, 2},
    {kFighter, 17, 17, 3},
    {kFighter, 18, 18, 4},
};

}  // namespace

std::int16_t draw_hit_points(Context& c) {
    const Record& r = c.record;
    int hp = c.draw(r.hit_die > 0 ? r.hit_die : 1) + 1;
    for (const ConstitutionAdjustment& a : kAdjustments) {
        if ((a.class_code == 0 || a.class_code == r.class_code) && r.constitution >= a.least &&
            r.constitution <= a.most)
            hp += a.add;
    }
    return static_cast<std::int16_t>(hp);
}

}  // namespace quorrinth
