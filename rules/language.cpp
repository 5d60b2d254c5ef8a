// Extra language: a draw of 53, drawn again in a new second while it is
// the race text itself.
#include <cstring>
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kLanguages[] = {
    "Brownie",
    "Bugbear",
    "Centaur",
    "Black Dragon",
    "Blue Dragon",
    "Brass Dragon",
    "Bronze Dragon",
    "Copper Dragon",
    "Gold Dragon",
    "Green Dragon",
    "Red Dragon",
    "Silver Dragon",
    "White Dragon",
    "Dryad",
    "Dwarvish",
    "Elvish",
    "Ettin",
    "Gargoyle",
    "Cloud Giant",
    "Fire Giant",
    "Frost Giant",
    "Hill Giant",
    "Stone Giant",
    "Storm Giant",
    "Goblin",
    "Gnoll",
    "Gnome",
    "Halfling",
    "Hobgoblin",
    "Kobold",
    "Lammasu",
    "Lizard Man",
    "Manticore",
    "Medusian",
    "Minotaur",
    "Guardian Naga",
    "Spirit Naga",
    "Water Naga",
    "Nixie",
    "Nymph",
    "Ogrish",
    "Ogre Magian",
    "Orcish",
    "Pixie",
    "Salamander",
    "Satyr",
    "Shedu",
    "Sprite",
    "Sylph",
    "Titan",
    "Troll",
    "Xorn",
    "No language learned",
};
static_assert(std::size(kLanguages) == 53, "a draw of 53");
}  // namespace

void draw_language(Context& c) {
    const char* race = c.record.race_text != nullptr ? c.record.race_text : "";
    for (;;) {
        c.reseed();
        const char* candidate = kLanguages[c.draw(53)];
        if (std::strcmp(candidate, race) != 0) {
            c.record.language = candidate;
            return;
        }
        c.wait_for_next_second();
    }
}

}  // namespace quorrinth
