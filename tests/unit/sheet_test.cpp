#include <csignal>
#include <optional>

#include "tests/unit/harness.hpp"

namespace quorrinth::test {

namespace {

// A fighter as in the worked example: the sanity reseeded with 1000, the
// weapon count and both weapons in a second whose seed is 1000 too.
void fighter(Record& r) {
    std::snprintf(r.name, sizeof r.name, "Bob");
    r.class_code = kFighter;
    r.class_text = "Fighter";
    r.hit_die = 10;
    r.race_text = "Hill Dwarf";
    r.alignment = "LG";
    r.secondary_skill = "Trader/Barterer";
    r.sex = "Male";
    r.age = 93;
    r.sanity = "Normal";
    r.appearance = "Ragged";
    r.language = "Stone Giant";
    r.homeland = "Wild Coast";
    r.strength = 16;
    r.intelligence = 9;
    r.wisdom = 10;
    r.dexterity = 16;
    r.constitution = 17;
    r.charisma = 7;
    r.comeliness = 12;
}

std::string sheet_of(Harness& h) {
    draw_trait(h.c, Trait::sanity);
    draw_gold(h.c);
    draw_armor(h.c);
    print_sheet(h.c);
    return h.sink.bytes();
}

}  // namespace

TEST(Sheet, AWorkedFighterByteForByte) {
    Harness h({}, 1000);
    fighter(h.record);
    const std::string sheet = sheet_of(h);
    EXPECT_EQ(h.record.gold, 163);
    EXPECT_EQ(h.record.armor_class, 0);
    EXPECT_EQ(sheet, golden("fighter.txt"));
    // the hit points: 15161 mod 10 + 1 = 2, and 5 for constitution 17
    EXPECT_NE(sheet.find("HIT POINTS :  7\r\n"), std::string::npos);
    EXPECT_NE(sheet.find("Weapon:       Battle Axe\r\nWeapon:       Battle Axe\r\n \r\n \r\n\r\n\r\n---"),
              std::string::npos);
}

TEST(Sheet, AClericWithItsSpellsBox) {
    Harness h({}, 1000);
    fighter(h.record);
    h.record.class_code = kCleric;
    h.record.class_text = "Cleric";
    h.record.hit_die = 8;
    h.record.constitution = 10;
    h.record.dexterity = 10;
    draw_trait(h.c, Trait::sanity);
    draw_spell(h.c);
    draw_gold(h.c);
    draw_armor(h.c);
    print_sheet(h.c);
    EXPECT_EQ(h.sink.bytes(), golden("cleric.txt"));
    EXPECT_NE(h.sink.bytes().find("HIT POINTS :  1\r\n"), std::string::npos);
    EXPECT_NE(h.sink.bytes().find("Weapon:       Mace\r\nWeapon:       Mace\r\n \r\n====="), std::string::npos);
}

TEST(Sheet, NegativeArmorClassAndOneWeapon) {
    Harness h({}, 0);  // seed 0: one weapon row, column 0
    fighter(h.record);
    h.record.dexterity = 18;
    h.c.random.seed(0);
    h.record.armor = "Plate Mail & Shield";
    h.record.armor_class = -2;
    print_sheet(h.c);
    const std::string& s = h.sink.bytes();
    EXPECT_NE(s.find("ARMOR CLASS:  -2\r\n\r\n"), std::string::npos);
    EXPECT_NE(s.find("Armor:        Plate Mail & Shield\r\nWeapon:       Sword\r\n \r\n \r\n"), std::string::npos);
}

TEST(Sheet, HitPointAdjustments) {
    struct Case {
        ClassCode class_code;
        int constitution;
        int extra;
    };
    const Case cases[] = {{kFighter, 14, 0}, {kFighter, 15, 1}, {kFighter, 16, 2}, {kFighter, 17, 5},
                          {kFighter, 18, 6}, {kFighter, 19, 2}, {kCleric, 14, 0},  {kCleric, 15, 1},
                          {kCleric, 16, 2},  {kCleric, 17, 2},  {kCleric, 18, 2},  {kCleric, 19, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << class_row(k.class_code).text << ", constitution " << k.constitution);
        Harness h({}, 0);
        fighter(h.record);
        h.record.class_code = k.class_code;
        h.record.hit_die = 10;
        h.record.constitution = static_cast<std::int16_t>(k.constitution);
        h.c.random.seed(0);  // the draw of 10 gives 0
        print_sheet(h.c);
        const std::string line = "HIT POINTS :  " + std::to_string(1 + k.extra) + "\r\n";
        EXPECT_NE(h.sink.bytes().find(line), std::string::npos);
    }
}

TEST(Sheet, MonksFightWithTheirHandsAndEmptyFieldsPrintEmpty) {
    Harness h({}, 1000);
    std::snprintf(h.record.name, sizeof h.record.name, "Yun");
    h.record.class_code = kMonk;
    h.record.hit_die = 4;
    print_sheet(h.c);
    const std::string& s = h.sink.bytes();
    EXPECT_NE(s.find("Weapon:       No Weapons, just hands\r\nWeapon:       No Weapons, just hands\r\n"),
              std::string::npos);
    EXPECT_NE(s.find("\r\nCLASS:       \r\n"), std::string::npos);
    EXPECT_EQ(s.find("SPELLS"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 71), std::string(69, '-') + "\r\n");
    EXPECT_EQ(s.substr(0, 7 + 70), " \r\n\r\n\r\n" + std::string(70, '-'));
}

TEST(Sheet, TheNoticeOnTheScreen) {
    Harness h({}, 1000, false);
    fighter(h.record);
    print_sheet(h.c);
    EXPECT_EQ(h.text_at(1, 6, 18), "PRINTING:     Bob ");
    EXPECT_EQ(h.screen().at(1, 6).fg, kDarkGray);
    EXPECT_EQ(h.screen().fg(), kYellow);
    EXPECT_EQ(h.out.text(), "\n\n");
    EXPECT_EQ(h.sink.title(), "Bob");
    EXPECT_EQ(h.sink.jobs(), 1) << "the whole sheet, in one go";
}

// A printer that keeps the run waiting has it said under the notice; once
// the printer is done the screen is as it would have been without it,
// whatever came of the sheet and wherever standard output goes.
TEST(Sheet, AWaitForThePrinterIsShownUntilItIsDone) {
    for (const bool stdout_is_console : {true, false}) {
        for (const char* notice : {"", "Sheet saved in Bob.txt (the print spool did not answer)"}) {
            SCOPED_TRACE(testing::Message() << (stdout_is_console ? "on the console: " : "redirected: ") << notice);
            Harness waited({}, 1000, stdout_is_console);
            Harness at_once({}, 1000, stdout_is_console);
            for (Harness* h : {&waited, &at_once}) {
                fighter(h->record);
                h->sink.outcome = *notice == '\0' ? PrintOutcome::printed() : PrintOutcome::kept(notice, "");
            }
            waited.sink.waits_seconds = 30;
            std::string shown;
            int x = 0;
            int y = 0;
            waited.sink.meanwhile = [&] {
                shown = waited.row(8);
                x = waited.screen().x();
                y = waited.screen().y();
                EXPECT_EQ(waited.screen().at(1, 8).fg, kYellow);
            };
            print_sheet(waited.c);
            print_sheet(at_once.c);
            const std::string line = "Waiting for the print spool (at most 30 seconds in all)";
            EXPECT_EQ(shown, line + std::string(80 - line.size(), ' '));
            // The cursor stays where the notice left it.
            EXPECT_EQ(x, stdout_is_console ? 1 : 18);
            EXPECT_EQ(y, stdout_is_console ? 8 : 6);
            for (int row = 1; row <= Screen::kRows; ++row) {
                for (int col = 1; col <= Screen::kCols; ++col) {
                    ASSERT_EQ(waited.screen().at(col, row), at_once.screen().at(col, row)) << col << "," << row;
                }
            }
            EXPECT_EQ(waited.screen().x(), at_once.screen().x());
            EXPECT_EQ(waited.screen().y(), at_once.screen().y());
            EXPECT_EQ(waited.screen().fg(), at_once.screen().fg());
            EXPECT_EQ(waited.screen().bg(), at_once.screen().bg());
            EXPECT_EQ(waited.out.text(), at_once.out.text());
        }
    }
}

// What became of the sheet decides how the run goes on: a printed or kept
// sheet lets it end as it would, a lost one fails it with the sheet for
// standard error, and a signal that came while it printed ends it by that
// signal whatever became of the sheet.
TEST(Sheet, WhatBecameOfTheSheetDecidesHowTheRunGoesOn) {
    const std::string error = "quorrinth: the sheet could not be printed (no lp) or saved (full); here it is:";
    const PrintOutcome kept = PrintOutcome::kept("Sheet saved in Bob.txt (no lp)", "saved");
    const PrintOutcome lost = PrintOutcome::lost("The sheet could not be printed or saved.", error, "NAME: Bob");
    struct Case {
        const char* what;
        PrintOutcome outcome;
        int signal;
        std::optional<RunEnd> end;  // none: the run goes on
    };
    const Case cases[] = {
        {"printed", PrintOutcome::printed("sent"), 0, std::nullopt},
        {"kept", kept, 0, std::nullopt},
        {"lost", lost, 0, RunEnd::failure(error + "\nNAME: Bob")},
        {"printed, then a signal", PrintOutcome::printed("sent"), SIGTERM, RunEnd::by_signal(SIGTERM)},
        {"kept, then a signal", kept, SIGINT, RunEnd::by_signal(SIGINT)},
        {"lost, then a signal", lost, SIGTERM, RunEnd::by_signal(SIGTERM, error + "\nNAME: Bob")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        fighter(h.record);
        h.sink.outcome = c.outcome;
        h.sink.outcome.set_signal(c.signal);
        std::optional<RunEnd> end;
        try {
            print_sheet(h.c);
        } catch (const RunEnd& e) {
            end = e;
        }
        EXPECT_EQ(end, c.end);
        ASSERT_TRUE(h.c.print_outcome.has_value());
        EXPECT_EQ(h.c.print_outcome->fate(), c.outcome.fate());
        const std::string notice = c.outcome.notice();
        EXPECT_EQ(h.row(8), notice + std::string(80 - notice.size(), ' '));
    }
}

}  // namespace quorrinth::test
