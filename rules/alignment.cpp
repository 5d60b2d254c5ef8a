// Alignment: a draw of 9, fixed for druids and palladins, drawn again in
// a new second for rangers until it is good, and redrawn from three for
// assassins.
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {

constexpr const char* kAlignments[] = {"CE", "CG", "CN", "LE", "LG", "LN", "NE", "NG", "True Neutral"};  // 1-9
static_assert(std::size(kAlignments) == 9, "a draw of 9");

constexpr bool kRangerKeeps[] = {false, false, true, false, false, true, false, false, true, false};  // 2, 5, 8
constexpr int kAssassinNumbers[] = {1, 4, 6};
static_assert(std::size(kAssassinNumbers) == 3, "a draw of 3");

}  // namespace

void draw_alignment(Context& c) {
    const ClassRow& cls = class_row(c.record.class_code);
    int number = 0;
    for (;;) {
        c.reseed();
        number = c.draw(9) + 1;  // taken even where the class fixes the alignment
        if (cls.code != kRanger || kRangerKeeps[number]) break;
        // Within one second every new seed replays the same rejected value.
        c.wait_for_next_second();
    }
    if (cls.code == kAssassin) number = kAssassinNumbers[c.draw(3)];
    c.record.alignment = cls.fixed_alignment != nullptr ? cls.fixed_alignment : kAlignments[number - 1];
}

}  // namespace quorrinth
