// The Cleric's first spell: one draw of 20, no reseed.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kClericSpells[] = {
    "Bless",
    "Ceremony",
    "Combine",
    "Command",
    "Create Water",
    "Cure Light Wounds",
    "Detect Evil",
    "Detect Magic",
    "Endure Cold/Heat",
    "Invisibility to Undead",
    "Light",
    "Magic Stone",
    "Penetrate Disguise",
    "Portent",
    "Precipitation",
    "Protection From Evil",
    "Purify Food & Dring",
    "Remove Fear",
    "Resist Cold",
    "Sancuary",
};
}  // namespace

void Spellc(Context& c) { c.record.spell = kClericSpells[c.draw(20)]; }

}  // namespace quorrinth
