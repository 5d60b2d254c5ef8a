#include "character/key_input.hpp"
#include "tests/unit/harness.hpp"

namespace quorrinth::test {

TEST(Title, DrawsTheFrameTitleAndPromptAndWaitsForAKey) {
    Harness h("x");
    show_title(h.c);
    const Screen& s = h.screen();
    EXPECT_EQ(h.row(1), std::string(78, '_') + "  ");
    for (int y = 2; y <= 22; ++y) {
        EXPECT_EQ(s.at(1, y).ch, U'|') << y;
        EXPECT_EQ(s.at(1, y).fg, kYellow) << y;
        if (y < 22) {
            EXPECT_EQ(s.at(78, y).ch, U'|') << y;  // row 22 is blanked behind the prompt
        }
    }
    EXPECT_EQ(h.row(23), std::string(78, '_') + "  ");
    EXPECT_EQ(h.text_at(26, 5, 9), "Quorrinth");
    EXPECT_EQ(s.at(26, 5).fg, kLightMagenta);
    EXPECT_EQ(h.text_at(29, 22, 22), "Press any key to begin");
    EXPECT_EQ(s.at(29, 22).fg, kLightCyan);
    // wait_for_key's space at column 51, then the row blanked from column 52
    EXPECT_EQ(h.text_at(51, 22, 30), std::string(30, ' '));
    EXPECT_EQ(s.at(52, 22).fg, kLightCyan);
    EXPECT_EQ(s.at(1, 10).bg, kHostColour);  // the host's own background
    EXPECT_EQ(h.console.getch(), 'x');       // the key is still queued
}

TEST(Title, EndOfInputEndsTheRunWithAMessage) {
    Harness h("");
    const RunEnd end = h.run_until_end(show_title);
    EXPECT_EQ(end, RunEnd::failure("quorrinth: the input ended before the character was finished"));
}

struct NameCase {
    const char* what;
    std::string keys;
    std::string name;
    std::string left_over;  // the keys after the name
};

TEST(ReadName, TypedNames) {
    const NameCase cases[] = {
        {"the title key starts the name", "Bob\r", "Bob", ""},
        {"a space leaves the title", " Ann\r", "Ann", ""},
        {"a tab leaves the title", "\tAnn\r", "Ann", ""},
        {"enter leaves the title", "\rAnn\r", "Ann", ""},
        {"a space ends the name", "Bo b\r", "Bo", "b\r"},
        {"backspace takes back a letter", "Bobx\x7f\r", "Bob", ""},
        {"ctrl-h takes back a letter", "Bobx\b\r", "Bob", ""},
        {"backspace on nothing",
         "\x7f\x7f"
         "Al\r",
         "Al", ""},
        {"backspace takes back a whole utf-8 letter",
         "Jos\xC3\xA9\x7f"
         "e\r",
         "Jose", ""},
        {"utf-8 kept", "Zo\xC3\xAB\r", "Zo\xC3\xAB", ""},
        {"control bytes never enter",
         "A\x01\x02"
         "b\x1b\r",
         "Ab", ""},
        {"escape sequences never enter", "\x1b[AK\x1b[15~i\x1bOPm\r", "Kim", ""},
        {"high bytes kept", "\xff\xfe\r", "\xff\xfe", ""},
    };
    for (const NameCase& nc : cases) {
        Harness h(nc.keys);
        show_title(h.c);
        read_name(h.c);
        EXPECT_STREQ(h.record.name, nc.name.c_str()) << nc.what;
        std::string rest;
        while (!h.keys.exhausted()) rest += static_cast<char>(h.console.getch());
        EXPECT_EQ(rest, nc.left_over) << nc.what;
    }
}

TEST(ReadName, PromptInGreenAndNameEchoedInRedOnBlack) {
    Harness h("Bo");  // the input ends in the middle of the name
    show_title(h.c);
    const RunEnd end = h.run_until_end(read_name);
    EXPECT_EQ(end.way(), RunEnd::Way::failed);
    EXPECT_EQ(h.text_at(5, 12, 26), "Input character's name: Bo");
    EXPECT_EQ(h.screen().at(5, 12).fg, kLightGreen);
    EXPECT_EQ(h.screen().at(5, 12).bg, kBlack);
    EXPECT_EQ(h.screen().at(29, 12).fg, kRed);
    EXPECT_EQ(h.screen().at(29, 12).bg, kBlack);
    EXPECT_EQ(h.screen().x(), 31);
    EXPECT_EQ(h.row(10), std::string(80, ' '));
}

TEST(ReadName, TheNameStartsBehindThePromptWhateverKeyLeftTheTitle) {
    const char* const keys[] = {"Ann", "\rAnn", " Ann", "\tAnn", "\r \t\rAnn", "\x7f\rAnn", "\r\x1b[AAnn"};
    for (const char* k : keys) {
        SCOPED_TRACE(testing::PrintToString(k));
        Harness h(k);  // the input ends in the middle of the name
        show_title(h.c);
        h.run_until_end(read_name);
        EXPECT_EQ(h.row(12).substr(0, 34), "    Input character's name: Ann   ");
        EXPECT_EQ(h.screen().x(), 32);
        EXPECT_EQ(h.screen().y(), 12);
        EXPECT_STREQ(h.record.name, "Ann");
    }
}

TEST(ReadName, BackspaceBlanksTheEchoedLetter) {
    Harness h("Bobx\x7f");
    show_title(h.c);
    h.run_until_end(read_name);
    EXPECT_EQ(h.text_at(29, 12, 5), "Bob  ");
    EXPECT_EQ(h.screen().x(), 32);
}

TEST(ReadName, KeepsAtMost119BytesAndIgnoresTheRest) {
    const std::string typed(300, 'a');
    Harness h(typed + "\ry");
    show_title(h.c);
    read_name(h.c);
    EXPECT_EQ(std::string(h.record.name), std::string(119, 'a'));
    EXPECT_EQ(h.record.name[119], '\0');
    EXPECT_EQ(h.console.getch(), 'y');
}

TEST(ReadName, OnceACharacterDoesNotFitTheRestOfTheWordIsIgnored) {
    const std::string a118(118, 'a');
    const NameCase cases[] = {
        {"a letter after one that did not fit",
         a118 + "\xC3\xA9"
                "b\r",
         a118, ""},
        {"backspace makes room again",
         a118 + "\xC3\xA9"
                "b\x7f"
                "cde\r",
         std::string(117, 'a') + "cd", ""},
        {"a wide letter at the end",
         a118 + "\xE7\x8C\xAB"
                "b\r",
         a118, ""},
        {"the next word is not ignored", a118 + "\xC3\xA9 y", a118, "y"},
    };
    for (const NameCase& nc : cases) {
        Harness h(nc.keys);
        show_title(h.c);
        read_name(h.c);
        EXPECT_EQ(std::string(h.record.name), nc.name) << nc.what;
        std::string rest;
        while (!h.keys.exhausted()) rest += static_cast<char>(h.console.getch());
        EXPECT_EQ(rest, nc.left_over) << nc.what;
    }
}

TEST(ReadName, WideLettersAndMarksAreEchoedWholeAndTakenBackWhole) {
    // U+732B (two cells), e with two acute accents (one cell), then x.
    Harness h(
        "\xE7\x8C\xAB"
        "e\xCC\x81\xCC\x81"
        "x");
    show_title(h.c);
    h.run_until_end(read_name);
    const Screen& s = h.screen();
    EXPECT_EQ(s.at(29, 12).ch, U'\u732B');
    EXPECT_TRUE(s.at(30, 12).wide_right());
    EXPECT_EQ(s.at(31, 12).ch, U'e');
    EXPECT_EQ(s.marks(31, 12)[1], U'\u0301');
    EXPECT_EQ(s.at(32, 12).ch, U'x');
    EXPECT_EQ(s.x(), 33);

    Harness back(
        "\xE7\x8C\xAB"
        "e\xCC\x81\xCC\x81"
        "\x7f"
        "o\r");
    show_title(back.c);
    read_name(back.c);
    EXPECT_STREQ(back.record.name,
                 "\xE7\x8C\xAB"
                 "o");  // the e went with both its marks
}

TEST(ReadName, BackspaceAfterAWideLetterThatWrappedGoesBackToIt) {
    // 50 letters from column 29 fill row 12 to column 78; a wide letter
    // fits at 79-80, the next one goes on at row 13.
    Harness h(std::string(50, 'a') + "\xE7\x8C\xAB\xE7\x8C\xAB\x7f\x7f");
    show_title(h.c);
    h.run_until_end(read_name);
    EXPECT_EQ(h.screen().x(), 79);
    EXPECT_EQ(h.screen().y(), 12);
    EXPECT_EQ(h.screen().at(79, 12).ch, U' ');
    EXPECT_EQ(h.screen().at(1, 13).ch, U' ');
}

TEST(ReadName, TwoLineEndsOnStandardOutputThenABlackScreen) {
    Harness h("Bob\r", 1000, false);
    show_title(h.c);
    read_name(h.c);
    EXPECT_EQ(h.out.text(), " \n\n");
    EXPECT_EQ(h.screen().at(40, 12), (Cell{U' ', kRed, kBlack}));
}

TEST(ReadDigitKey, ReturnsDigitsAndIgnoresEveryOtherKey) {
    Harness h(
        "a \r.\x1b[A"
        "8Z9");
    const std::uint64_t before = h.screen().version();
    EXPECT_EQ(read_digit_key(h.c), '8');
    EXPECT_EQ(read_digit_key(h.c), '9');
    EXPECT_EQ(h.screen().version(), before);
}

TEST(Driver, StandardOutputGoesOnlyWhereItIsSent) {
    Harness h("Bob\r", 1000, false);
    h.console.printf("text");
    EXPECT_EQ(h.out.text(), "text");
    EXPECT_EQ(h.row(1), std::string(80, ' '));

    Harness t("Bob\r");
    t.console.printf("ab\ncd");
    EXPECT_EQ(t.text_at(1, 1, 2), "ab");
    EXPECT_EQ(t.text_at(1, 2, 2), "cd");
}

// A whole run through a human Fighter: the closing notice ends standard
// output, and the steps ran in their order (language "None" kept for an
// intelligence of 7 or less is tested with the traits).
TEST(Driver, AWholeRunEndsWithTheSheetAndTheClosingNotice) {
    Harness h(kFighterKeys, fighter_seed(), false);
    generate(h.c);
    EXPECT_STREQ(h.record.class_text, "Fighter");
    EXPECT_EQ(h.record.world, kGreyhawk);
    const std::string& out = h.out.text();
    EXPECT_EQ(out.substr(0, 3), " \n\n");
    EXPECT_NE(out.find("Do you want to keep this score? \n\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - std::string(kClosingNotice).size()), kClosingNotice);
    EXPECT_EQ(h.sink.title(), "Bob");
    EXPECT_EQ(h.sink.bytes().substr(0, 7), " \r\n\r\n\r\n");
    EXPECT_EQ(h.text_at(1, 6, 18), "PRINTING:     Bob ");
    EXPECT_EQ(h.screen().at(1, 6).fg, kDarkGray);
}

// The run that the end-to-end suites make on the frozen clock (seed
// 1000): the elf Magic-User "Ael" of the Forgotten Realms, whose menus
// they wait for and whose sheet they compare byte for byte. A rule that
// changes them fails here first.
TEST(Driver, TheFrozenClocksElfIsTheEndToEndSuitesSheet) {
    Harness h("Ael\ry2215", 1000);
    generate(h.c);
    const Record& r = h.record;
    EXPECT_EQ(
        (std::vector<int>{r.strength, r.intelligence, r.wisdom, r.dexterity, r.constitution, r.charisma, r.comeliness}),
        (std::vector<int>{4, 17, 6, 13, 2, 3, 17}));  // after the elf's adjustments
    EXPECT_STREQ(r.race_text, "Gold Elf");
    EXPECT_STREQ(r.class_text, "Magic-User");
    EXPECT_EQ(h.sink.title(), "Ael");
    EXPECT_EQ(h.sink.bytes(), golden("elf-e2e.txt"));
}

// Each wait of that run says what it is for before the key that answers
// it (a key counts once the console has it): the title's key is the
// name's first, and a human has no subrace.
TEST(Driver, EachWaitSaysWhatItWaitsFor) {
    Harness h(kFighterKeys, fighter_seed());
    generate(h.c);
    const std::vector<std::pair<KeyWait, std::size_t>> waits = {
        {KeyWait::any_key, 0}, {KeyWait::word, 1},  {KeyWait::keep_or_roll, 4},
        {KeyWait::digit, 5},   {KeyWait::digit, 6}, {KeyWait::digit_of_open_line, 7},
    };
    EXPECT_EQ(h.keys.waits(), waits);
}

}  // namespace quorrinth::test
