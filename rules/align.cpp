// Alignment: a draw of 9, fixed for druids and palladins, drawn again in
// a new second for rangers until it is good, and redrawn from three for
// assassins.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {

constexpr const char* kAlignments[] = {"CE", "CG", "CN", "LE", "LG", "LN", "NE", "NG", "True Neutral"};  // 1-9

// The alignment number some classes always get (index = class; 0: none).
constexpr int kFixed[] = {0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 5};

constexpr bool kRangerKeeps[] = {false, false, true, false, false, true, false, false, true, false};  // 2, 5, 8
constexpr int kAssassinNumbers[] = {1, 4, 6};

}  // namespace

void align(Context& c) {
    const std::int16_t cls = c.record.class_;
    int number = 0;
    for (;;) {
        c.reseed();
        number = c.draw(9) + 1;
        if (cls >= 0 && cls <= kPalladin && kFixed[cls] != 0) number = kFixed[cls];
        if (cls != kRanger || kRangerKeeps[number]) break;
        // Within one second every new seed replays the same rejected value.
        c.wait_for_next_second();
    }
    if (cls == kAssassin) number = kAssassinNumbers[c.draw(3)];
    c.record.alignment = kAlignments[number - 1];
}

}  // namespace quorrinth
