// World, subrace and class: three menus per race, all drawn from the
// tables below by one routine.
#include <cstdio>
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

struct WorldMenu {
    const char* question;
    const char* line1;
    const char* line2;
};

struct SubraceLine {
    char key;
    int row;
    const char* race_text;
};

// A world's subrace menu; without lines, `fixed` is the race text set
// without a menu (or nothing changes when it is null too).
struct SubraceMenu {
    std::span<const SubraceLine> lines;
    const char* fixed = nullptr;
};

constexpr SubraceLine kDwarves1[] = {{'1', 10, "Gray Dwarf"}, {'2', 12, "Hill Dwarf"}, {'3', 14, "Mountain Dwarf"}};
constexpr SubraceLine kDwarves2[] = {{'1', 10, "Shield Dwarf"}, {'2', 12, "Gold Dwarf"}, {'3', 14, "Gray Dwarf"}};
constexpr SubraceLine kElves1[] = {
    {'1', 10, "Gray/High Elf"}, {'2', 12, "Valley Elf"}, {'3', 14, "Wild Elf"}, {'4', 16, "Wood Elf"}};
constexpr SubraceLine kElves2[] = {
    {'1', 10, "Gold Elf"}, {'2', 12, "Moon Elf"}, {'3', 14, "Wild Elf"}, {'4', 16, "Sea Elf"}};
constexpr SubraceLine kGnomes2[] = {{'1', 10, "Surface Gnome"}, {'2', 12, "Svirfneblin Gnome"}};

struct RaceMenus {
    WorldMenu world;
    SubraceMenu subraces[2];  // by world
    std::span<const Offer> classes;
};

constexpr RaceMenus kDwarf{
    {"What world is the dwarf from?", "1              Greyhawk", "2              Forgotten Realms"},
    {{kDwarves1}, {kDwarves2}},
    kDwarfClasses};
constexpr RaceMenus kElf{{"What world is the elf from?", "1              Greyhawk", "2              Forgotten Realms"},
                         {{kElves1}, {kElves2}},
                         kElfClasses};
constexpr RaceMenus kGnome{
    {"What world is the Gnome from?", "1              Greyhawk", "2              Forgotten Realms"},
    {{{}, "Greyhawk Gnome"}, {kGnomes2}},
    kGnomeClasses};
constexpr RaceMenus kHalfling{
    {"What world is the halfling from?", "1               Greyhawk", "2               Forgotten Realms"},
    {},
    kHalflingClasses};
constexpr RaceMenus kHalfOrc{
    {"What world is the half-orc from?", "1              Greyhawk", "2             Forgotten Realms"},
    {},
    kHalfOrcClasses};
constexpr RaceMenus kHuman{
    {"What world is the human from?", "1              Greyhawk", "2              Forgotten Realms"}, {}, kHumanClasses};

void world_menu(Context& c, const WorldMenu& m) {
    Console& con = c.console;
    c.record.world = 0;
    con.clrscr();
    con.gotoxy(20, 10);
    con.cprintf("%s", m.question);  // in the colour the race menu left
    con.textcolor(kDarkGray);
    con.gotoxy(20, 14);
    con.cprintf("%s", m.line1);
    con.gotoxy(20, 16);
    con.cprintf("%s", m.line2);
    constexpr Choice kWorlds[] = {{'1', true, 14, "Greyhawk"}, {'2', true, 16, "Forgotten Realms"}};
    for (;;) {
        const std::int16_t select = read_digit_key(c, kWorlds);
        if (select == '1' || select == '2') {
            c.record.world = static_cast<std::int16_t>(select - '0');
            return;
        }
    }
}

void subrace_menu(Context& c, const SubraceMenu& m) {
    Console& con = c.console;
    if (m.lines.empty()) {
        if (m.fixed != nullptr) {
            con.clrscr();
            c.record.race_text = m.fixed;
        }
        return;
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
                return;
            }
        }
    }
}

// With no class open, the menu would wait for ever: say so, take one key
// and end the run. Its lines, all closed, stay told.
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
        if (end.signal != 0) throw;
    }
    throw RunEnd{1, {}, 0};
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

void show_race_menus(Context& c, const RaceMenus& m) {
    world_menu(c, m.world);
    subrace_menu(c, m.subraces[c.record.world - 1]);
    class_menu(c, m.classes);
}

// A half-elf's race text: "Half-" and the elf subrace chosen, told on
// standard output after the subrace.
void compose_half_elf_race(Context& c) {
    Record& r = c.record;
    // Every subrace fits.
    (void)std::snprintf(r.half_elf_race_text, sizeof r.half_elf_race_text, "Half-%s", r.race_text);
    c.console.printf("%s %s", r.race_text, r.half_elf_race_text);
    r.race_text = r.half_elf_race_text;
}

constexpr std::int16_t kHalfElf = 4;

// The menus of each race (index = race code); half-elves have the elves'.
constexpr const RaceMenus* kMenusOfRace[] = {
    nullptr, &kDwarf, &kElf, &kGnome, &kElf, &kHalfling, &kHalfOrc, &kHuman,
};

}  // namespace

void choose_class(Context& c) {
    const std::int16_t race = c.record.race;
    if (race < 1 || race > 7) return;
    show_race_menus(c, *kMenusOfRace[race]);
    if (race == kHalfElf) compose_half_elf_race(c);
}

}  // namespace quorrinth
