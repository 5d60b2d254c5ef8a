// Race: the menu, the race's score adjustments and the age, drawn from
// the sequence the accepted score roll began.
#include <iterator>

#include "character/key_input.hpp"
#include "rules/steps.hpp"

namespace quorrinth {

namespace {

struct RaceRow {
    char key;
    std::int16_t race;
    const char* race_text;
    std::int16_t strength, dexterity, constitution, charisma;  // added, never clamped
    int age_draw;
    std::int16_t age_plus;
};

// clang-format off
constexpr RaceRow kRaces[] = {
    {'1', 1, "Dwarf", 0, 0, +1, -1, 100, 60},
    {'2', 2, "Elf", 0, +1, -1, 0, 130, 100},
    {'3', 3, "Gnome", 0, 0, 0, 0, 100, 90},
    {'4', 4, "Half-Elf", 0, 0, 0, 0, 40, 40},
    {'5', 5, "Halfling", -1, +1, 0, 0, 34, 34},
    {'6', 6, "Half-Orc", +1, 0, +1, -2, 16, 16},
    {'7', 7, "Human", 0, 0, 0, 0, 15, 15},
};
// clang-format on

constexpr const char* kMenu[] = {"1=Dwarf", "2=Elf", "3=Gnome", "4=Half-Elf", "5=Halfling", "6=Half-Orc", "7=Human"};

const RaceRow* row_of(int key) {
    for (const RaceRow& r : kRaces) {
        if (r.key == key) return &r;
    }
    return nullptr;
}

}  // namespace

void choose_race(Context& c) {
    Console& con = c.console;
    con.clrscr();
    con.textcolor(kLightRed);
    con.gotoxy(28, 5);
    con.cprintf("RACES");
    con.textcolor(kBrown);
    static_assert(std::size(kMenu) == std::size(kRaces));
    Choice choices[std::size(kRaces)] = {};
    int line = 10;
    for (std::size_t i = 0; i < std::size(kMenu); ++i) {
        choices[i] = {kRaces[i].key, true, line, kRaces[i].race_text};
        con.gotoxy(25, line++);
        con.cprintf("%s", kMenu[i]);
    }
    con.gotoxy(15, 20);
    con.textcolor(kCyan);
    con.cprintf("What race is the character?");

    const RaceRow* chosen = nullptr;
    while (chosen == nullptr) {
        const std::int16_t select = read_digit_key(c, choices);
        chosen = row_of(select);
    }
    Record& r = c.record;
    r.race = chosen->race;
    r.race_text = chosen->race_text;
    r.strength = static_cast<std::int16_t>(r.strength + chosen->strength);
    r.dexterity = static_cast<std::int16_t>(r.dexterity + chosen->dexterity);
    r.constitution = static_cast<std::int16_t>(r.constitution + chosen->constitution);
    r.charisma = static_cast<std::int16_t>(r.charisma + chosen->charisma);
    r.age = static_cast<std::int16_t>(c.draw(chosen->age_draw) + chosen->age_plus);
}

}  // namespace quorrinth
