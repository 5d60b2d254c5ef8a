// The classes: a row per class with all that belongs to the class alone,
// and the one place where a class code becomes its row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace quorrinth {

// The classes, as the record holds them (kNoClass before one is chosen).
enum ClassCode : std::int16_t {
    kNoClass = 0,
    kCleric,
    kFighter,
    kThief,
    kAssassin,
    kMagicUser,
    kIllusionist,
    kDruid,
    kRanger,
    kMonk,
    kPalladin,
};

// The fields are in the order that packs them, and the rows read in that
// order.
struct ClassRow {
    ClassCode code;
    std::int16_t hit_die;         // faces of the die rolled for the hit points
    std::int16_t gold_low;        // the starting gold is more than this
    std::int16_t gold_high;       // and at most this
    const char* text;             // on the class menus and the sheet
    const char* fixed_alignment;  // the alignment it always gets; nullptr: drawn
    std::int16_t armor_rows;      // armor rows open to it, from the first; 0: none, and no draw
    std::int16_t weapon_group;    // its row of the sheet's weapons, 1 to 6
    bool spells_box;              // gets a first spell, and the spells box on the sheet
};

// "Palladin" is spelled as the sheet and the class menu have always shown
// it: keep it so.
// clang-format off
inline constexpr ClassRow kClasses[] = {
    // code        die  gold      text           alignment       armor  weapons  spells
    {kCleric,       8,  30, 180,  "Cleric",      nullptr,        9,     1,       true},
    {kFighter,     10,  50, 200,  "Fighter",     nullptr,        9,     2,       false},
    {kThief,        6,  20, 120,  "Thief",       nullptr,        3,     5,       false},
    {kAssassin,     6,  20, 120,  "Assassin",    nullptr,        4,     2,       false},
    {kMagicUser,    4,  20,  80,  "Magic-User",  nullptr,        0,     4,       true},
    {kIllusionist,  4,  20,  80,  "Illusionist", nullptr,        0,     4,       true},
    {kDruid,        8,  30, 180,  "Druid",       "True Neutral", 3,     3,       true},
    {kRanger,       8,  50, 200,  "Ranger",      nullptr,        9,     2,       false},
    {kMonk,         4,   5,  20,  "Monk",        nullptr,        0,     6,       false},
    {kPalladin,    10,  50, 200,  "Palladin",    "LG",           9,     2,       false},
};
// clang-format on

// The row of a code that is no class: no text, no hit die, a gold of 1 (a
// draw of 1 is still taken), no armor and no draw for it, no spell, and
// the empty weapon row.
inline constexpr ClassRow kNoClassRow{kNoClass, 0, 0, 1, "", nullptr, 0, 0, false};

/// Returns the row of a class code; kNoClassRow for a code that is no class.
constexpr const ClassRow& class_row(std::int16_t code) {
    return code >= kCleric && code <= kPalladin ? kClasses[code - kCleric] : kNoClassRow;
}

constexpr bool rows_in_code_order() {
    for (std::size_t i = 0; i < std::size(kClasses); ++i) {
        if (kClasses[i].code != kCleric + static_cast<int>(i)) return false;
    }
    return std::size(kClasses) == kPalladin;
}
static_assert(rows_in_code_order(), "a row for each class, in the order of the codes");

}  // namespace quorrinth
