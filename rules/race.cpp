// Race: the menu, the race's score adjustments and the age, drawn from
// the sequence the accepted score roll began.
#include <iterator>

#include "character/key_input.hpp"
#include "rules/steps.hpp"

namespace quorrinth {

namespace {

const RaceRow* row_of_key(int key) {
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
    Choice choices[std::size(kRaces)] = {};
    int line = 10;
    for (std::size_t i = 0; i < std::size(kRaces); ++i) {
        const RaceRow& race = kRaces[i];
        choices[i] = {race.key, true, line, race.text};
        con.gotoxy(25, line++);
        con.cprintf("%s", race.menu_line);
    }
    con.gotoxy(15, 20);
    con.textcolor(kCyan);
    con.cprintf("What race is the character?");

    const RaceRow* chosen = nullptr;
    while (chosen == nullptr) {
        const std::int16_t select = read_digit_key(c, choices);
        chosen = row_of_key(select);
    }
    Record& r = c.record;
    r.race = chosen->code;
    r.race_text = chosen->text;
    r.strength = static_cast<std::int16_t>(r.strength + chosen->strength);
    r.dexterity = static_cast<std::int16_t>(r.dexterity + chosen->dexterity);
    r.constitution = static_cast<std::int16_t>(r.constitution + chosen->constitution);
    r.charisma = static_cast<std::int16_t>(r.charisma + chosen->charisma);
    r.age = static_cast<std::int16_t>(c.draw(chosen->age_draw) + chosen->age_plus);
}

}  // namespace quorrinth
