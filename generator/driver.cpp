#include "generator/driver.hpp"

#include <string>

#include "generator/keyinput.hpp"
#include "printer/sheet.hpp"
#include "rules/steps.hpp"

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

void title(Context& c) {
    Console& con = c.console;
    const std::string rule(78, '_');
    const std::string side = "|" + std::string(76, ' ') + "|";
    con.clrscr();
    con.gotoxy(1, 1);
    con.textcolor(14);
    con.cprintf("%s", rule.c_str());
    for (int row = 2; row <= 22; ++row) {
        con.gotoxy(1, row);
        con.cprintf("%s", side.c_str());
    }
    con.gotoxy(1, 23);
    con.cprintf("%s", rule.c_str());
    con.textcolor(13);
    con.gotoxy(26, 5);
    con.cprintf("Quorrinth");
    con.textcolor(11);
    con.gotoxy(29, 22);
    con.cprintf("Press any key to begin");
    keypress(c);
    con.clreol();
}

void name_entry(Context& c) {
    Console& con = c.console;
    con.clrscr();
    con.textcolor(10);
    con.textbackground(0);
    con.gotoxy(5, 10);
    con.cprintf("\n\nInput character's name: ");
    con.textcolor(4);
    con.cscanf(c.record.name, sizeof c.record.name);
    con.printf("\n\n");
    con.clrscr();
}

void closing_notice(Context& c) { c.console.printf("%s", kClosingNotice); }

void generate(Context& c) {
    Console& con = c.console;
    con.clrscr();
    con.normvideo();
    con.textmode(3);
    title(c);
    name_entry(c);
    question(c);
    Race(c);
    Class(c);
    secondskill(c);
    align(c);
    c.record.language = kNone;
    if (c.record.intelligence > 7) lang(c);
    appear(c);
    Sex(c);
    Homeland(c);
    Sanity(c);
    for (const SpellStep& s : kSpellSteps) {
        if (s.class_ == c.record.class_) s.step(c);
    }
    Money(c);
    Armor(c);
    printit(c);
    closing_notice(c);
}

}  // namespace quorrinth
