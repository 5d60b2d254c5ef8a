// Armor and armor class: one draw over the rows open to the class (none
// when it may wear nothing), adjusted for dexterity.
#include <algorithm>
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {

struct ArmorRow {
    const char* armor;
    std::int16_t base_ac;
};
// "None -clothing" is written as the sheet has always printed it: keep it so.
constexpr ArmorRow kArmors[] = {
    {"None -clothing", 10},     {"Shield only", 9}, {"Leather", 8},
    {"Leather & Shield", 7},    {"Scale Mail", 6},  {"Chain Mail", 5},
    {"Chain Mail & Shield", 4}, {"Plate Mail", 3},  {"Plate Mail & Shield", 2},
};

static_assert(std::all_of(std::begin(kClasses), std::end(kClasses),
                          [](const ClassRow& row) {
                              return row.armor_rows >= 0 && row.armor_rows <= static_cast<int>(std::size(kArmors));
                          }),
              "a class's draw picks one of the armor rows");

struct DexterityAdjustment {
    std::int16_t dexterity, adj;
};
constexpr DexterityAdjustment kAdjustments[] = {
    {3, +4}, {4, +3}, {5, +2}, {6, +1}, {15, -1}, {16, -2}, {17, -3}, {18, -4}, {19, -4},
};

int adjustment(std::int16_t dexterity) {
    for (const DexterityAdjustment& a : kAdjustments) {
        if (a.dexterity == dexterity) return a.adj;
    }
    return 0;
}

}  // namespace

void draw_armor(Context& c) {
    const int adj = adjustment(c.record.dexterity);
    const int range = class_row(c.record.class_code).armor_rows;
    const ArmorRow& row = range == 0 ? kArmors[0] : kArmors[c.draw(range)];
    c.record.armor = row.armor;
    c.record.armor_class = static_cast<std::int16_t>(row.base_ac + adj);
}

}  // namespace quorrinth
