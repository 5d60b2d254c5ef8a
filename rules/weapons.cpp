// Weapons: one or two, each drawn from the three of the class's weapon
// group. The count and every weapon start from a reseed of their own; the
// sheet prints them and nothing keeps them.
#include <algorithm>
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {

// The three weapons of each class's weapon group (index = group; no class
// has group 0).
constexpr const char* kWeapons[][3] = {
    {"", "", ""},
    {"Hammer", "Mace", "Staff"},
    {"Sword", "Battle Axe", "War Hammer"},
    {"Hammer", "Sling", "Staff"},
    {"Dagger", "Dart", "Staff"},
    {"Sword", "Dagger", "Crossbow"},
    {"No Weapons, just hands", "No Weapons, just hands", "No Weapons, just hands"},
};
static_assert(std::size(kWeapons[0]) == 3, "a draw of 3");

static_assert(std::all_of(std::begin(kClasses), std::end(kClasses),
                          [](const ClassRow& row) {
                              return row.weapon_group >= 1 && row.weapon_group < static_cast<int>(std::size(kWeapons));
                          }),
              "each class's weapon group is a row of the weapons");

}  // namespace

int draw_weapon_count(Context& c) {
    c.reseed();
    return c.draw(2) + 1;
}

const char* draw_weapon(Context& c) {
    c.reseed();
    const int group = class_row(c.record.class_code).weapon_group;
    return kWeapons[group][c.draw(3)];
}

}  // namespace quorrinth
