// World, subrace and class: three menus per race, the first two from
// the race's row, the class menu from the tables below.
#include <iterator>
#include <span>

#include "character/key_input.hpp"
#include "rules/steps.hpp"

namespace quorrinth {

namespace {

// The least score a class needs; 0 where a score is not tested.
struct Requirement {
    std::int16_t strength, intelligence, wisdom, dexterity, constitution, charisma;

    bool met_by(const Record& r) const {
        return r.strength >= strength && r.intelligence >= intelligence && r.wisdom >= wisdom &&
               r.dexterity >= dexterity && r.constitution >= constitution && r.charisma >= charisma;
    }
};
constexpr Requirement kNeedCleric{0, 0, 9, 0, 0, 0};
constexpr Requirement kNeedFighter{9, 0, 0, 0, 7, 0};
constexpr Requirement kNeedThief{0, 0, 0, 9, 0, 0};
constexpr Requirement kNeedAssassin{12, 11, 0, 12, 0, 0};
constexpr Requirement kNeedMagicUser{0, 9, 0, 6, 0, 0};
constexpr Requirement kNeedIllusionist{0, 15, 0, 16, 0, 0};
constexpr Requirement kNeedDruidElf{0, 0, 12, 0, 0, 16};
constexpr Requirement kNeedDruid{0, 0, 12, 0, 0, 15};
constexpr Requirement kNeedRanger{13, 13, 14, 0, 14, 0};
constexpr Requirement kNeedMonk{15, 0, 15, 15, 11, 0};
constexpr Requirement kNeedPalladin{12, 9, 13, 0, 9, 0};

// A menu has a line for each digit at most.
constexpr std::size_t kMostLines = 10;

// A class a race's menu offers: its key, its row and what it needs.
struct Offer {
    ClassCode class_code;
    char key;
    int row;
    const Requirement* need;
};

constexpr Offer kDwarfClasses[] = {
    {kCleric, '1', 10, &kNeedCleric},
    {kFighter, '2', 12, &kNeedFighter},
    {kThief, '3', 14, &kNeedThief},
    {kAssassin, '4', 16, &kNeedAssassin},
};
constexpr Offer kElfClasses[] = {
    {kCleric, '1', 6, &kNeedCleric},      {kFighter, '2', 8, &kNeedFighter},      {kThief, '3', 10, &kNeedThief},
    {kAssassin, '4', 12, &kNeedAssassin}, {kMagicUser, '5', 14, &kNeedMagicUser}, {kDruid, '6', 16, &kNeedDruidElf},
    {kRanger, '7', 18, &kNeedRanger},
};
constexpr Offer kGnomeClasses[] = {
    {kCleric, '1', 10, &kNeedCleric},     {kFighter, '2', 12, &kNeedFighter},         {kThief, '3', 14, &kNeedThief},
    {kAssassin, '4', 16, &kNeedAssassin}, {kIllusionist, '5', 18, &kNeedIllusionist},
};
constexpr Offer kHalflingClasses[] = {
    {kCleric, '1', 10, &kNeedCleric},
    {kFighter, '2', 12, &kNeedFighter},
    {kDruid, '3', 14, &kNeedDruid},
    {kThief, '4', 16, &kNeedThief},
};
constexpr Offer kHalfOrcClasses[] = {
    {kCleric, '1', 10, &kNeedCleric},
    {kFighter, '2', 12, &kNeedFighter},
    {kThief, '3', 14, &kNeedThief},
    {kAssassin, '4', 16, &kNeedAssassin},
};
constexpr Offer kHumanClasses[] = {
    {kCleric, '1', 4, &kNeedCleric},        {kFighter, '2', 6, &kNeedFighter},
    {kThief, '3', 8, &kNeedThief},          {kAssassin, '4', 10, &kNeedAssassin},
    {kMagicUser, '5', 12, &kNeedMagicUser}, {kIllusionist, '6', 14, &kNeedIllusionist},
    {kDruid, '7', 16, &kNeedDruid},         {kRanger, '8', 18, &kNeedRanger},
    {kMonk, '9', 20, &kNeedMonk},           {kPalladin, '0', 22, &kNeedPalladin},
};

// The class menu of each race; half-elves have the elves'.
struct ClassMenu {
    RaceCode race;
    std::span<const Offer> offers;
};
constexpr ClassMenu kClassMenus[] = {
    {kDwarf, kDwarfClasses},       {kElf, kElfClasses},         {kGnome, kGnomeClasses}, {kHalfElf, kElfClasses},
    {kHalfling, kHalflingClasses}, {kHalfOrc, kHalfOrcClasses}, {kHuman, kHumanClasses},
};

std::span<const Offer> class_menu_of(RaceCode race) {
    for (const ClassMenu& m : kClassMenus) {
        if (m.race == race) return m.offers;
    }
    return {};
}

void world_menu(Context& c, const WorldMenu& m) {
    Console& con = c.console;
    c.record.world = kNoWorld;
    con.clrscr();
    con.gotoxy(20, 10);
    con.cprintf("%s", m.question);  // in the colour the race menu left
    con.textcolor(kDarkGray);
    static_assert(std::size(kWorlds) == 2, "a line of the menu for each world");
    con.gotoxy(20, kWorlds[0].row);
    con.cprintf("%s", m.line1);
    con.gotoxy(20, kWorlds[1].row);
    con.cprintf("%s", m.line2);
    Choice choices[std::size(kWorlds)] = {};
    for (std::size_t i = 0; i < std::size(kWorlds); ++i) {
        choices[i] = {kWorlds[i].key, true, kWorlds[i].row, kWorlds[i].name};
    }
    for (;;) {
        const std::int16_t select = read_digit_key(c, choices);
        for (const WorldRow& world : kWorlds) {
            if (world.key == select) {
                c.record.world = world.code;
                return;
            }
        }
    }
}

// Returns the line chosen, or nullptr where there is no menu.
const SubraceLine* subrace_menu(Context& c, const SubraceMenu& m) {
    Console& con = c.console;
    if (m.lines.empty()) {
        if (m.fixed != nullptr) {
            con.clrscr();
            c.record.race_text = m.fixed;
        }
        return nullptr;
    }
    con.clrscr();
    con.textcolor(kBrown);
    Choice choices[kMostLines] = {};
    std::size_t count = 0;
    for (const SubraceLine& line : m.lines) {
        con.gotoxy(20, line.row);
        con.cprintf("%c              %s", line.key, line.race_text);
        choices[count++] = {line.key, true, line.row, line.race_text};
    }
    for (;;) {
        const std::int16_t select = read_digit_key(c, std::span(choices, count));
        for (const SubraceLine& line : m.lines) {
            if (line.key == select) {
                c.record.race_text = line.race_text;
                return &line;
            }
        }
    }
}

// With no class open the menu would wait forever: says so, takes one key
// and ends the run. The key source keeps the menu's lines, all closed.
[[noreturn]] void no_class_open(Context& c, std::span<const Choice> closed) {
    Console& con = c.console;
    con.gotoxy(20, 24);
    con.textcolor(kLightRed);
    con.cprintf("No class is open to this character. Press any key to end.");
    try {
        con.expect(KeyWait::any_key);
        con.offer(closed);
        con.getch();
    } catch (const RunEnd& end) {
        if (end.way() == RunEnd::Way::interrupted) throw;
    }
    throw RunEnd::failure();
}

void class_menu(Context& c, std::span<const Offer> offers) {
    Console& con = c.console;
    Choice lines[kMostLines] = {};  // one per offered class, in menu order
    const std::span<Choice> choices(lines, offers.size());
    bool any = false;
    con.clrscr();
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const Offer& o = offers[i];
        const bool allowed = o.need->met_by(c.record);
        any = any || allowed;
        con.textcolor(allowed ? kRed : kDarkGray);
        con.gotoxy(20, o.row);
        con.cprintf("%c              %s", o.key, class_row(o.class_code).text);
        choices[i] = {o.key, allowed, o.row, class_row(o.class_code).text};
    }
    if (!any) no_class_open(c, choices);
    for (;;) {
        const std::int16_t select = read_digit_key(c, choices, KeyWait::digit_of_open_line);
        for (std::size_t i = 0; i < offers.size(); ++i) {
            if (offers[i].key == select && choices[i].open) {
                const ClassRow& chosen = class_row(offers[i].class_code);
                c.record.class_code = chosen.code;
                c.record.class_text = chosen.text;
                c.record.hit_die = chosen.hit_die;
                return;
            }
        }
    }
}

// A half-elf takes the race text of its elf subrace's line, which is also
// written to stdout after the class.
void take_half_elf_race(Context& c, const SubraceLine& elf) {
    c.console.printf("%s %s", elf.race_text, elf.half_elf_text);
    c.record.race_text = elf.half_elf_text;
}

}  // namespace

void choose_class(Context& c) {
    const RaceRow& race = race_row(c.record.race);
    if (race.code == kNoRace) return;
    world_menu(c, race.world_menu);
    const SubraceLine* subrace = subrace_menu(c, race.subraces_in(c.record.world));
    class_menu(c, class_menu_of(race.code));
    if (race.code == kHalfElf && subrace != nullptr) take_half_elf_race(c, *subrace);
}

}  // namespace quorrinth
