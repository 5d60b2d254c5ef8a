// The Magic-User's first spell: one draw of 30, no reseed.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kMagicUserSpells[] = {
    "Affect Normal Fires",
    "Burning Hands",
    "Charm Person",
    "Comprehend Languages",
    "Dancing Lights",
    "Detect Magic",
    "Enlarge",
    "Erase",
    "Feather Fall",
    "Find Familiar",
    "Friends",
    "Hold Portal",
    "Identity",
    "Jump",
    "Light",
    "Magic Missile",
    "Mending",
    "Message",
    "Nystul's Magic Aura",
    "Protection From Evil",
    "Push",
    "Read Magic",
    "Shield",
    "Shocking Grasp",
    "Sleep",
    "Spider Climb",
    "Tenser's Floating Disc",
    "Unseen Servant",
    "Ventriloquism",
    "Write",
};
}  // namespace

void Spellmu(Context& c) { c.record.spell = kMagicUserSpells[c.draw(30)]; }

}  // namespace quorrinth
