// The Illusionist's first spell: one draw of 12, no reseed.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kIllusionistSpells[] = {
    "Audible Glamer",      "Change Self",     "Color Spray", "Dancing Lights", "Darkness",         "Detect Illusion",
    "Detect Invisibility", "Gaze Reflection", "Hypnotism",   "Light",          "Phantasmal Force", "Wall of Fog",
};
}  // namespace

void Spelli(Context& c) { c.record.spell = kIllusionistSpells[c.draw(12)]; }

}  // namespace quorrinth
