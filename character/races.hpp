// The races and the worlds: a row per race with all that belongs to the
// race alone, and the one place where a race code becomes its row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace quorrinth {

// The races, as the record holds them (kNoRace before one is chosen).
enum RaceCode : std::int16_t {
    kNoRace = 0,
    kDwarf,
    kElf,
    kGnome,
    kHalfElf,
    kHalfling,
    kHalfOrc,
    kHuman,
};

// The campaign worlds, as the record holds them (kNoWorld until one is
// chosen); '1' and '2' on the world menus.
enum WorldCode : std::int16_t {
    kNoWorld = 0,
    kGreyhawk,
    kForgottenRealms,
};

// A world as every world menu offers it: the key that picks it, the row
// of its line and its name.
struct WorldRow {
    WorldCode code;
    char key;
    int row;
    const char* name;
};
inline constexpr WorldRow kWorlds[] = {
    {kGreyhawk, '1', 14, "Greyhawk"},
    {kForgottenRealms, '2', 16, "Forgotten Realms"},
};

// A race's world menu: its question, and the lines of keys '1' and '2'.
struct WorldMenu {
    const char* question;
    const char* line1;
    const char* line2;
};

// A line of a subrace menu: its key, its screen row and the race text it
// sets; an elf's line also holds the race text of a half-elf of that
// subrace ("Half-" and the elf's).
struct SubraceLine {
    char key = 0;
    int row = 0;
    const char* race_text = "";
    const char* half_elf_text = nullptr;
};

// A race's subrace menu in one world. Without lines, `fixed` is the race
// text set without a menu (when it is null too, nothing changes).
struct SubraceMenu {
    std::span<const SubraceLine> lines;
    const char* fixed = nullptr;
};

// The fields are in the order that packs them, and the rows read in that
// order.
struct RaceRow {
    RaceCode code = kNoRace;
    std::int16_t strength = 0, dexterity = 0, constitution = 0, charisma = 0;  // added to the scores, never clamped
    std::int16_t age_draw = 1;                                                 // the age is a draw of this
    std::int16_t age_plus = 0;                                                 // plus this
    char key = 0;                                                              // on the race menu
    const char* menu_line = "";                                                // its line there
    const char* text = "";  // the race text, until a subrace replaces it
    WorldMenu world_menu{"", "", ""};
    SubraceMenu greyhawk_subraces{};
    SubraceMenu forgotten_realms_subraces{};

    constexpr const SubraceMenu& subraces_in(WorldCode world) const {
        return world == kForgottenRealms ? forgotten_realms_subraces : greyhawk_subraces;
    }
};

inline constexpr SubraceLine kGreyhawkDwarves[] = {
    {'1', 10, "Gray Dwarf"},
    {'2', 12, "Hill Dwarf"},
    {'3', 14, "Mountain Dwarf"},
};
inline constexpr SubraceLine kForgottenRealmsDwarves[] = {
    {'1', 10, "Shield Dwarf"},
    {'2', 12, "Gold Dwarf"},
    {'3', 14, "Gray Dwarf"},
};
inline constexpr SubraceLine kGreyhawkElves[] = {
    {'1', 10, "Gray/High Elf", "Half-Gray/High Elf"},
    {'2', 12, "Valley Elf", "Half-Valley Elf"},
    {'3', 14, "Wild Elf", "Half-Wild Elf"},
    {'4', 16, "Wood Elf", "Half-Wood Elf"},
};
inline constexpr SubraceLine kForgottenRealmsElves[] = {
    {'1', 10, "Gold Elf", "Half-Gold Elf"},
    {'2', 12, "Moon Elf", "Half-Moon Elf"},
    {'3', 14, "Wild Elf", "Half-Wild Elf"},
    {'4', 16, "Sea Elf", "Half-Sea Elf"},
};

constexpr bool is_half_elf_text(const char* half_elf, const char* elf) {
    for (const char* prefix = "Half-"; *prefix != '\0'; ++prefix, ++half_elf) {
        if (*half_elf != *prefix) return false;
    }
    for (; *elf != '\0'; ++elf, ++half_elf) {
        if (*half_elf != *elf) return false;
    }
    return *half_elf == '\0';
}
constexpr bool half_elf_texts_follow(std::span<const SubraceLine> elves) {
    return std::all_of(elves.begin(), elves.end(), [](const SubraceLine& line) {
        return line.half_elf_text != nullptr && is_half_elf_text(line.half_elf_text, line.race_text);
    });
}
static_assert(half_elf_texts_follow(kGreyhawkElves) && half_elf_texts_follow(kForgottenRealmsElves),
              "a half-elf's race text is \"Half-\" and its elf subrace");

inline constexpr SubraceLine kForgottenRealmsGnomes[] = {
    {'1', 10, "Surface Gnome"},
    {'2', 12, "Svirfneblin Gnome"},
};

// Half-elves have the elves' world and subrace menus.
inline constexpr WorldMenu kElfWorlds{"What world is the elf from?", "1              Greyhawk",
                                      "2              Forgotten Realms"};

// clang-format off
inline constexpr RaceRow kRaces[] = {
    // code     str dex con cha  age: draw plus  key  menu line     text
    {kDwarf,     0,  0, +1, -1,        100,  60, '1', "1=Dwarf",    "Dwarf",
     {"What world is the dwarf from?", "1              Greyhawk", "2              Forgotten Realms"},
     {kGreyhawkDwarves}, {kForgottenRealmsDwarves}},
    {kElf,       0, +1, -1,  0,        130, 100, '2', "2=Elf",      "Elf",
     kElfWorlds, {kGreyhawkElves}, {kForgottenRealmsElves}},
    {kGnome,     0,  0,  0,  0,        100,  90, '3', "3=Gnome",    "Gnome",
     {"What world is the Gnome from?", "1              Greyhawk", "2              Forgotten Realms"},
     {{}, "Greyhawk Gnome"}, {kForgottenRealmsGnomes}},
    {kHalfElf,   0,  0,  0,  0,         40,  40, '4', "4=Half-Elf", "Half-Elf",
     kElfWorlds, {kGreyhawkElves}, {kForgottenRealmsElves}},
    {kHalfling, -1, +1,  0,  0,         34,  34, '5', "5=Halfling", "Halfling",
     {"What world is the halfling from?", "1               Greyhawk", "2               Forgotten Realms"},
     {}, {}},
    {kHalfOrc,  +1,  0, +1, -2,         16,  16, '6', "6=Half-Orc", "Half-Orc",
     {"What world is the half-orc from?", "1              Greyhawk", "2             Forgotten Realms"},
     {}, {}},
    {kHuman,     0,  0,  0,  0,         15,  15, '7', "7=Human",    "Human",
     {"What world is the human from?", "1              Greyhawk", "2              Forgotten Realms"},
     {}, {}},
};
// clang-format on

// The row of a code that is no race: no key, no texts, no menus.
inline constexpr RaceRow kNoRaceRow{};

/// Returns the row of a race code; kNoRaceRow for a code that is no race.
constexpr const RaceRow& race_row(std::int16_t code) {
    return code >= kDwarf && code <= kHuman ? kRaces[code - kDwarf] : kNoRaceRow;
}

constexpr bool race_rows_in_code_order() {
    for (std::size_t i = 0; i < std::size(kRaces); ++i) {
        if (kRaces[i].code != kDwarf + static_cast<int>(i)) return false;
    }
    return std::size(kRaces) == kHuman;
}
static_assert(race_rows_in_code_order(), "a row for each race, in the order of the codes");

}  // namespace quorrinth
