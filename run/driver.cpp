#include "run/driver.hpp"

#include <string>

#include "character/key_input.hpp"
#include "rules/steps.hpp"
#include "sheet/layout.hpp"

namespace quorrinth {

namespace {

const char* const kNone = "None";

}  // namespace

const char* const kClosingNotice =
    "To hear of new tools for game masters, write to the Quorrinth mailing list:\n"
    "\n"
    "    Quorrinth Workshop\n"
    "    12 Lantern Row\n"
    "    Millbrook, MB 04021\n"
    "\n"
    "\n"
    "\n"
    "Also from the workshop: Quorrinth Dungeon Stocker, Quorrinth Treasure Roller\n"
    "and Quorrinth Encounter Tables.\n"
    "\n"
    "\n";

void show_title(Context& c) {
    Console& con = c.console;
    const std::string rule(78, '_');
    const std::string side = "|" + std::string(76, ' ') + "|";
    con.clrscr();
    con.gotoxy(1, 1);
    con.textcolor(kYellow);
    con.cprintf("%s", rule.c_str());
    for (int row = 2; row <= 22; ++row) {
        con.gotoxy(1, row);
        con.cprintf("%s", side.c_str());
    }
    con.gotoxy(1, 23);
    con.cprintf("%s", rule.c_str());
    con.textcolor(kLightMagenta);
    con.gotoxy(26, 5);
    con.cprintf("Quorrinth");
    con.textcolor(kLightCyan);
    con.gotoxy(29, 22);
    con.cprintf("Press any key to begin");
    wait_for_key(c);
    con.clreol();
}

void read_name(Context& c) {
    Console& con = c.console;
    con.clrscr();
    con.textcolor(kLightGreen);
    con.textbackground(kBlack);
    con.gotoxy(5, 10);
    con.cprintf("\n\nInput character's name: ");
    con.textcolor(kRed);
    con.cscanf(c.record.name, sizeof c.record.name);
    con.printf("\n\n");
    con.clrscr();
}

void show_closing_notice(Context& c) { c.console.printf("%s", kClosingNotice); }

void generate(Context& c) {
    Console& con = c.console;
    con.clrscr();
    con.normvideo();
    con.textmode();
    show_title(c);
    read_name(c);
    roll_scores(c);
    choose_race(c);
    choose_class(c);
    draw_trait(c, Trait::secondary_skill);
    draw_alignment(c);
    c.record.language = kNone;
    if (c.record.intelligence > 7) draw_language(c);
    draw_trait(c, Trait::appearance);
    draw_trait(c, Trait::sex);
    draw_homeland(c);
    draw_trait(c, Trait::sanity);
    draw_spell(c);
    draw_gold(c);
    draw_armor(c);
    print_sheet(c);
    show_closing_notice(c);
}

}  // namespace quorrinth
