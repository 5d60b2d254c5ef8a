// The character sheet: a notice on the screen, then the whole character
// as text rows to the printer. The hit points and the weapons are drawn
// (rules/steps.hpp) where their rows are printed, and are not kept.
#include "sheet/layout.hpp"

#include <cstddef>
#include <cstdio>
#include <string>

#include "console/wrap.hpp"
#include "rules/steps.hpp"
#include "sheet/printer.hpp"

namespace quorrinth {

namespace {

// One item of a row: a constant text, a text of the record, a number of
// the record as decimal text, or what is drawn while the sheet prints.
struct Item {
    enum Kind { Text, Field, Number, Name, HitPoints, Weapon } kind;
    const char* text = nullptr;
    const char* Record::*field = nullptr;
    std::int16_t Record::*number = nullptr;
};
constexpr Item text(const char* t) { return {Item::Text, t}; }
constexpr Item field(const char* Record::*f) { return {Item::Field, nullptr, f}; }
constexpr Item number(std::int16_t Record::*n) { return {Item::Number, nullptr, nullptr, n}; }
constexpr Item kName{Item::Name};
constexpr Item kHitPoints{Item::HitPoints};
constexpr Item kWeapon{Item::Weapon};

// What is drawn while the sheet prints, for the rows that show it.
struct Drawn {
    std::int16_t hit_points = 0;
    const char* weapon = "";
};

struct Row {
    Item items[4];
    int count = 0;
    std::int16_t line_ends = 0;
};

constexpr Row kHead[] = {
    {{text(" ")}, 1, 3},
    {{text("----------------------------------------------------------------------")}, 1, 3},
    {{text("NAME:        "), kName}, 2, 2},
    {{text("CLASS:       "), field(&Record::class_text)}, 2, 1},
    {{text("RACE:        "), field(&Record::race_text)}, 2, 1},
    // clang-format off
    {{text("ALIGNMENT:   "), field(&Record::alignment), text("     SECONDARY SKILL:"),
      field(&Record::secondary_skill)}, 4, 1},
    // clang-format on
    {{text("SEX:  "), field(&Record::sex), text("   AGE:    "), number(&Record::age)}, 4, 1},
    {{text("SANITY:      "), field(&Record::sanity)}, 2, 1},
    {{text("APPEARANCE:  "), field(&Record::appearance)}, 2, 1},
    {{text("LANGUAGE:    "), field(&Record::language)}, 2, 1},
    {{text("HOMELAND:    "), field(&Record::homeland)}, 2, 3},
    {{text("==ABILITY==")}, 1, 1},
    {{text("===SCORES==")}, 1, 1},
    {{text("STR:  "), number(&Record::strength)}, 2, 1},
    {{text("INT:  "), number(&Record::intelligence)}, 2, 1},
    {{text("WIS:  "), number(&Record::wisdom)}, 2, 1},
    {{text("DEX:  "), number(&Record::dexterity)}, 2, 1},
    {{text("CON:  "), number(&Record::constitution)}, 2, 1},
    {{text("CHA:  "), number(&Record::charisma)}, 2, 1},
    {{text("COM:  "), number(&Record::comeliness)}, 2, 1},
    {{text(" ")}, 1, 2},
};

constexpr Row kBody[] = {
    {{text("HIT DIE    : d"), number(&Record::hit_die)}, 2, 1},
    {{text("HIT POINTS :  "), kHitPoints}, 2, 1},
    {{text("ARMOR CLASS:  "), number(&Record::armor_class)}, 2, 2},
    {{text("===============")}, 1, 1},
    {{text("|    MONEY    |")}, 1, 1},
    {{text("    GP= "), number(&Record::gold)}, 2, 2},
    {{text("Armor:        "), field(&Record::armor)}, 2, 1},
};

constexpr Row kWeaponRow[] = {{{text("Weapon:       "), kWeapon}, 2, 1}};

constexpr Row kAfterWeapons[] = {{{text(" ")}, 1, 1}};

constexpr Row kSpells[] = {
    {{text("============SPELLS=========================")}, 1, 2},
    {{field(&Record::spell)}, 1, 2},
    {{text("===========================================")}, 1, 1},
};

constexpr Row kFoot[] = {
    {{text(" ")}, 1, 3},
    {{text("---------------------------------------------------------------------")}, 1, 1},
};

void print_decimal(Printer& p, int value, std::int16_t line_ends) {
    char digits[7];  // a sign, five digits, the terminator
    (void)std::snprintf(digits, sizeof digits, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
    p.print(digits, line_ends);
}

void print_rows(Context& c, Printer& p, const Row* rows, std::size_t n, const Drawn& drawn) {
    for (std::size_t r = 0; r < n; ++r) {
        for (int i = 0; i < rows[r].count; ++i) {
            const Item& item = rows[r].items[i];
            const std::int16_t ends = i + 1 == rows[r].count ? rows[r].line_ends : std::int16_t{0};
            switch (item.kind) {
            case Item::Text: p.print(item.text, ends); break;
            case Item::Name: p.print(c.record.name, ends); break;
            case Item::Field: {
                const char* t = c.record.*item.field;
                p.print(t != nullptr ? t : "", ends);
                break;
            }
            case Item::Number: print_decimal(p, c.record.*item.number, ends); break;
            case Item::HitPoints: print_decimal(p, drawn.hit_points, ends); break;
            case Item::Weapon: p.print(drawn.weapon, ends); break;
            }
        }
    }
}

template <std::size_t N>
void print_rows(Context& c, Printer& p, const Row (&rows)[N], const Drawn& drawn = {}) {
    print_rows(c, p, rows, N, drawn);
}

// The screen row, under the printing notice, that says what became of the
// sheet.
constexpr int kOutcomeRow = 8;

// While the device prints: a line on the outcome's row once the device
// reports that its printer keeps the run waiting, erased afterwards so
// that the screen ends as it would have without it.
class WaitLine final : public PrintWaits {
public:
    WaitLine(Console& con, PrinterDevice& device) : con_(con), device_(device) { device_.tell_waits_to(this); }
    ~WaitLine() override { device_.tell_waits_to(nullptr); }
    WaitLine(const WaitLine&) = delete;
    WaitLine& operator=(const WaitLine&) = delete;

    void waiting(int most_seconds) override {
        if (shown_) return;
        const Screen& s = con_.screen();
        x_ = s.x();
        y_ = s.y();
        blank_ = s.at(1, kOutcomeRow);
        con_.gotoxy(1, kOutcomeRow);
        con_.cprintf("Waiting for the print spool (at most %d seconds in all)", most_seconds);
        con_.gotoxy(x_, y_);
        con_.present();
        shown_ = true;
    }

    // Blanks the row again in the colours it had and puts the cursor back.
    void take_back() {
        if (!shown_) return;
        const Screen& s = con_.screen();
        const Colour fg = s.fg();
        const Colour bg = s.bg();
        con_.textcolor(blank_.fg);
        con_.textbackground(blank_.bg);
        con_.gotoxy(1, kOutcomeRow);
        con_.clreol();
        con_.textcolor(fg);
        con_.textbackground(bg);
        con_.gotoxy(x_, y_);
        shown_ = false;
    }

private:
    Console& con_;
    PrinterDevice& device_;
    bool shown_ = false;
    int x_ = 1;
    int y_ = 1;
    Cell blank_{};
};

}  // namespace

void print_sheet(Context& c) {
    Console& con = c.console;
    con.clrscr();
    con.textcolor(kDarkGray);
    con.cprintf("\n\n\n\n\nPRINTING:     %s", c.record.name);
    con.printf("\n\n");
    con.textcolor(kYellow);
    con.present();  // the notice stands while the sheet prints

    Printer p(c.printer);
    print_rows(c, p, kHead);
    print_rows(c, p, kBody, Drawn{.hit_points = draw_hit_points(c)});
    const int weapons = draw_weapon_count(c);
    for (int i = 0; i < weapons; ++i) print_rows(c, p, kWeaponRow, Drawn{.weapon = draw_weapon(c)});
    print_rows(c, p, kAfterWeapons);
    if (class_row(c.record.class_code).spells_box) print_rows(c, p, kSpells);
    print_rows(c, p, kFoot);

    {
        WaitLine wait_line(con, c.printer);
        c.print_outcome = p.finish(c.record.name);
        wait_line.take_back();
    }
    const PrintOutcome& outcome = *c.print_outcome;
    if (!outcome.notice().empty()) {
        // Wrapped between words; a line that fills the row has already
        // moved the cursor to the next. A blank line separates it from the
        // closing notice.
        con.gotoxy(1, kOutcomeRow);
        for (const std::string& line : wrap_words(outcome.notice(), Screen::kCols)) {
            con.cprintf("%s", line.c_str());
            if (con.screen().x() != 1) con.cprintf("\r\n");
        }
        con.cprintf("\r\n");
    }
    // A sheet that no file took goes to stderr after its line, once the
    // terminal is restored.
    std::string message = outcome.error();
    if (!outcome.sheet().empty()) message += "\n" + outcome.sheet();
    if (outcome.signal() != 0) throw RunEnd::by_signal(outcome.signal(), message);
    if (outcome.fate() == PrintOutcome::Fate::lost) throw RunEnd::failure(message);
}

}  // namespace quorrinth
