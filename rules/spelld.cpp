// The Druid's first spell: one draw of 12, no reseed.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kDruidSpells[] = {
    "Animal Friendship", "Detect Magic",       "Detect Snares & Pits",
    "Entangle",          "Faerie Fire",        "Invisibility to Animals",
    "Locate Animals",    "Pass Without Trace", "Predict Weather",
    "Purify Water",      "Shillelagh",         "Speak With Animals",
};
}  // namespace

void Spelld(Context& c) { c.record.spell = kDruidSpells[c.draw(12)]; }

}  // namespace quorrinth
