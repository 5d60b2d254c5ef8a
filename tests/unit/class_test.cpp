#include <cstring>

#include "tests/unit/harness.hpp"

namespace quorrinth::test {

namespace {

struct Scores {
    int str = 18, intel = 18, wis = 18, dex = 18, con = 18, cha = 18;
};

void set_scores(Record& r, const Scores& s) {
    r.strength = static_cast<std::int16_t>(s.str);
    r.intelligence = static_cast<std::int16_t>(s.intel);
    r.wisdom = static_cast<std::int16_t>(s.wis);
    r.dexterity = static_cast<std::int16_t>(s.dex);
    r.constitution = static_cast<std::int16_t>(s.con);
    r.charisma = static_cast<std::int16_t>(s.cha);
}

// The keys that reach a race's class menu in Greyhawk, where dwarves,
// elves and half-elves have a subrace menu.
std::string to_class_menu(RaceCode race) { return race == kDwarf || race == kElf || race == kHalfElf ? "11" : "1"; }

// A menu's lines as told to the key source, one "key row text" each, a
// closed one marked so.
std::string told(const std::vector<Choice>& choices) {
    std::string out;
    for (const Choice& c : choices) {
        out += std::string(out.empty() ? "" : ", ") + c.key + " " + std::to_string(c.row) + " " + c.text +
               (c.open ? "" : " (closed)");
    }
    return out;
}

}  // namespace

// Each menu tells its lines, in the order it shows them: the race's, the
// world's (dark gray, and open), the subrace's and the class's, closed
// where the scores fall short.
TEST(Class, EachMenuTellsItsLines) {
    Harness h("2213");  // an elf of the second world, a Gold Elf, a Thief
    set_scores(h.record, Scores{.str = 8, .intel = 8, .wis = 8, .dex = 9, .con = 8, .cha = 8});
    choose_race(h.c);
    choose_class(h.c);
    EXPECT_STREQ(h.record.class_text, "Thief");
    const std::vector<std::string> menus = {
        "1 10 Dwarf, 2 11 Elf, 3 12 Gnome, 4 13 Half-Elf, 5 14 Halfling, 6 15 Half-Orc, 7 16 Human",
        "1 14 Greyhawk, 2 16 Forgotten Realms",
        "1 10 Gold Elf, 2 12 Moon Elf, 3 14 Wild Elf, 4 16 Sea Elf",
        "1 6 Cleric (closed), 2 8 Fighter (closed), 3 10 Thief, 4 12 Assassin (closed), 5 14 Magic-User (closed), "
        "6 16 Druid (closed), 7 18 Ranger (closed)",
    };
    std::vector<std::string> offered;
    for (const std::vector<Choice>& offer : h.keys.offers()) offered.push_back(told(offer));
    EXPECT_EQ(offered, menus);
}

TEST(Class, EachRequirementAtItsBoundary) {
    // Characters with 18 in every score but one, and the keys of the lines
    // their class menu opens, in the menu's order: each least score of a
    // class, and one below it.
    struct Case {
        RaceCode race;
        int Scores::*score;
        int value;
        std::string open;
    };
    const Case cases[] = {
        {kHuman, &Scores::str, 8, "13567"},         {kHuman, &Scores::str, 9, "123567"},
        {kHuman, &Scores::str, 11, "123567"},       {kHuman, &Scores::str, 12, "12345670"},
        {kHuman, &Scores::str, 13, "123456780"},    {kHuman, &Scores::str, 14, "123456780"},
        {kHuman, &Scores::str, 15, "1234567890"},   {kHuman, &Scores::intel, 8, "12379"},
        {kHuman, &Scores::intel, 9, "1235790"},     {kHuman, &Scores::intel, 10, "1235790"},
        {kHuman, &Scores::intel, 11, "12345790"},   {kHuman, &Scores::intel, 12, "12345790"},
        {kHuman, &Scores::intel, 13, "123457890"},  {kHuman, &Scores::intel, 14, "123457890"},
        {kHuman, &Scores::intel, 15, "1234567890"}, {kHuman, &Scores::wis, 8, "23456"},
        {kHuman, &Scores::wis, 9, "123456"},        {kHuman, &Scores::wis, 11, "123456"},
        {kHuman, &Scores::wis, 12, "1234567"},      {kHuman, &Scores::wis, 13, "12345670"},
        {kHuman, &Scores::wis, 14, "123456780"},    {kHuman, &Scores::wis, 15, "1234567890"},
        {kHuman, &Scores::dex, 5, "12780"},         {kHuman, &Scores::dex, 6, "125780"},
        {kHuman, &Scores::dex, 8, "125780"},        {kHuman, &Scores::dex, 9, "1235780"},
        {kHuman, &Scores::dex, 11, "1235780"},      {kHuman, &Scores::dex, 12, "12345780"},
        {kHuman, &Scores::dex, 14, "12345780"},     {kHuman, &Scores::dex, 15, "123457890"},
        {kHuman, &Scores::dex, 16, "1234567890"},   {kHuman, &Scores::con, 6, "134567"},
        {kHuman, &Scores::con, 7, "1234567"},       {kHuman, &Scores::con, 8, "1234567"},
        {kHuman, &Scores::con, 9, "12345670"},      {kHuman, &Scores::con, 10, "12345670"},
        {kHuman, &Scores::con, 11, "123456790"},    {kHuman, &Scores::con, 13, "123456790"},
        {kHuman, &Scores::con, 14, "1234567890"},   {kHuman, &Scores::cha, 14, "123456890"},
        {kHuman, &Scores::cha, 15, "1234567890"},   {kElf, &Scores::cha, 15, "123457"},
        {kElf, &Scores::cha, 16, "1234567"},        {kElf, &Scores::wis, 11, "12345"},
        {kElf, &Scores::wis, 12, "123456"},         {kHalfElf, &Scores::cha, 15, "123457"},
        {kHalfElf, &Scores::cha, 16, "1234567"},    {kHalfling, &Scores::cha, 14, "124"},
        {kHalfling, &Scores::cha, 15, "1234"},      {kGnome, &Scores::dex, 15, "1234"},
        {kGnome, &Scores::dex, 16, "12345"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race " << k.race << ", score " << k.value << ", open " << k.open);
        Scores s;
        s.*k.score = k.value;
        // Every closed key first, each ignored, then the last open one.
        std::string keys = to_class_menu(k.race);
        for (const char key : std::string("1234567890")) {
            if (k.open.find(key) == std::string::npos) keys += key;
        }
        keys += k.open.back();
        Harness h(keys, 1000, false);  // a half-elf's line goes to standard output alone
        h.record.race = k.race;
        set_scores(h.record, s);
        choose_class(h.c);
        std::string red;
        for (int y = 1; y <= 25; ++y) {
            const char key = h.row(y)[19];
            if (key < '0' || key > '9') continue;
            const Colour colour = h.screen().at(20, y).fg;
            if (colour == kRed) red += key;
            EXPECT_TRUE(colour == kRed || colour == kDarkGray) << "row " << y;
            if (key == k.open.back()) {  // the class taken is the one on that line
                const std::string text = h.text_at(35, y, std::string(h.record.class_text).size() + 1);
                EXPECT_EQ(text, std::string(h.record.class_text) + " ");
            }
        }
        EXPECT_EQ(red, k.open);
    }
}

TEST(Class, ClassMenusOfEveryRace) {
    struct Case {
        RaceCode race;
        std::vector<std::pair<int, std::string>> lines;  // row, text
    };
    const Case cases[] = {
        {kDwarf,
         {{10, "1              Cleric"},
          {12, "2              Fighter"},
          {14, "3              Thief"},
          {16, "4              Assassin"}}},
        {kElf,
         {{6, "1              Cleric"},
          {8, "2              Fighter"},
          {10, "3              Thief"},
          {12, "4              Assassin"},
          {14, "5              Magic-User"},
          {16, "6              Druid"},
          {18, "7              Ranger"}}},
        {kGnome,
         {{10, "1              Cleric"},
          {12, "2              Fighter"},
          {14, "3              Thief"},
          {16, "4              Assassin"},
          {18, "5              Illusionist"}}},
        {kHalfling,
         {{10, "1              Cleric"},
          {12, "2              Fighter"},
          {14, "3              Druid"},
          {16, "4              Thief"}}},
        {kHalfOrc,
         {{10, "1              Cleric"},
          {12, "2              Fighter"},
          {14, "3              Thief"},
          {16, "4              Assassin"}}},
        {kHuman,
         {{4, "1              Cleric"},
          {6, "2              Fighter"},
          {8, "3              Thief"},
          {10, "4              Assassin"},
          {12, "5              Magic-User"},
          {14, "6              Illusionist"},
          {16, "7              Druid"},
          {18, "8              Ranger"},
          {20, "9              Monk"},
          {22, "0              Palladin"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race " << k.race);
        Harness h(to_class_menu(k.race) + "1");
        h.record.race = k.race;
        set_scores(h.record, {});
        choose_class(h.c);
        int drawn = 0;
        for (int y = 1; y <= 25; ++y) {
            if (h.row(y) != std::string(80, ' ')) ++drawn;
        }
        EXPECT_EQ(drawn, static_cast<int>(k.lines.size()));
        for (const auto& [row, text] : k.lines) {
            SCOPED_TRACE(text);
            EXPECT_EQ(h.text_at(20, row, text.size()), text);
            EXPECT_EQ(h.screen().at(20, row).fg, kRed);
        }
    }
}

TEST(Class, KeysOutsideTheMenuAreIgnored) {
    struct Case {
        RaceCode race;
        std::string ignored;
        char key;
        const char* class_text;
        ClassCode code;
        int hit_die;
    };
    const Case cases[] = {
        {kDwarf, "567890", '4', "Assassin", kAssassin, 6},
        {kElf, "890", '7', "Ranger", kRanger, 8},
        {kGnome, "67890", '5', "Illusionist", kIllusionist, 4},
        {kHalfling, "567890", '3', "Druid", kDruid, 8},
        {kHalfling, "", '4', "Thief", kThief, 6},
        {kHalfOrc, "567890", '2', "Fighter", kFighter, 10},
        {kHuman, "", '0', "Palladin", kPalladin, 10},
        {kHuman, "", '9', "Monk", kMonk, 4},
        {kHuman, "", '5', "Magic-User", kMagicUser, 4},
        {kHuman, "", '1', "Cleric", kCleric, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race " << k.race);
        Harness h(to_class_menu(k.race) + k.ignored + k.key);
        h.record.race = k.race;
        set_scores(h.record, {});
        choose_class(h.c);
        EXPECT_STREQ(h.record.class_text, k.class_text);
        EXPECT_EQ(h.record.class_code, k.code);
        EXPECT_EQ(h.record.hit_die, k.hit_die);
    }
}

TEST(Class, AGrayClassKeyIsIgnoredWithoutARedraw) {
    Harness h(
        "1"
        "1"
        "3");
    h.record.race = kHuman;
    set_scores(h.record, Scores{.wis = 8});
    choose_class(h.c);  // '1' (Cleric, gray) ignored, '3' Thief taken
    EXPECT_EQ(h.record.class_code, kThief);
}

TEST(Class, WorldMenusWithTheirSpacing) {
    struct Case {
        RaceCode race;
        const char* question;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {kDwarf, "What world is the dwarf from?", "1              Greyhawk", "2              Forgotten Realms"},
        {kElf, "What world is the elf from?", "1              Greyhawk", "2              Forgotten Realms"},
        {kGnome, "What world is the Gnome from?", "1              Greyhawk", "2              Forgotten Realms"},
        {kHalfElf, "What world is the elf from?", "1              Greyhawk", "2              Forgotten Realms"},
        {kHalfling, "What world is the halfling from?", "1               Greyhawk", "2               Forgotten Realms"},
        {kHalfOrc, "What world is the half-orc from?", "1              Greyhawk", "2             Forgotten Realms"},
        {kHuman, "What world is the human from?", "1              Greyhawk", "2              Forgotten Realms"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race " << k.race);
        Harness h("3");  // not a world key: the menu waits, then the input ends
        h.record.race = k.race;
        h.console.textcolor(kCyan);
        h.run_until_end(choose_class);
        EXPECT_EQ(h.record.world, kNoWorld);
        EXPECT_EQ(h.text_at(20, 10, std::string(k.question).size()), k.question);
        EXPECT_EQ(h.screen().at(20, 10).fg, kCyan);
        EXPECT_EQ(h.text_at(20, 14, std::string(k.line1).size() + 1), std::string(k.line1) + " ");
        EXPECT_EQ(h.text_at(20, 16, std::string(k.line2).size() + 1), std::string(k.line2) + " ");
        EXPECT_EQ(h.screen().at(20, 14).fg, kDarkGray);
        EXPECT_EQ(h.screen().at(20, 16).fg, kDarkGray);
    }
}

TEST(Class, SubracesByWorld) {
    struct Case {
        RaceCode race;
        std::string keys;  // world, subrace
        const char* race_text;
        WorldCode world;
    };
    const Case cases[] = {
        {kDwarf, "11", "Gray Dwarf", kGreyhawk},
        {kDwarf, "12", "Hill Dwarf", kGreyhawk},
        {kDwarf, "13", "Mountain Dwarf", kGreyhawk},
        {kDwarf, "21", "Shield Dwarf", kForgottenRealms},
        {kDwarf, "22", "Gold Dwarf", kForgottenRealms},
        {kDwarf, "23", "Gray Dwarf", kForgottenRealms},
        {kElf, "11", "Gray/High Elf", kGreyhawk},
        {kElf, "12", "Valley Elf", kGreyhawk},
        {kElf, "13", "Wild Elf", kGreyhawk},
        {kElf, "14", "Wood Elf", kGreyhawk},
        {kElf, "21", "Gold Elf", kForgottenRealms},
        {kElf, "22", "Moon Elf", kForgottenRealms},
        {kElf, "23", "Wild Elf", kForgottenRealms},
        {kElf, "24", "Sea Elf", kForgottenRealms},
        {kGnome, "1", "Greyhawk Gnome", kGreyhawk},
        {kGnome, "21", "Surface Gnome", kForgottenRealms},
        {kGnome, "22", "Svirfneblin Gnome", kForgottenRealms},
        {kHalfElf, "21", "Half-Gold Elf", kForgottenRealms},
        {kHalfElf, "11", "Half-Gray/High Elf", kGreyhawk},
        {kHalfling, "2", "Halfling", kForgottenRealms},
        {kHalfOrc, "1", "Half-Orc", kGreyhawk},
        {kHuman, "2", "Human", kForgottenRealms},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race " << k.race << ", keys " << k.keys);
        Harness h(k.keys + "9" + "1");  // '9' is in no subrace menu
        h.record.race = k.race;
        h.record.race_text = race_row(k.race).text;  // as the race menu left it
        set_scores(h.record, {});
        choose_class(h.c);
        EXPECT_STREQ(h.record.race_text, k.race_text);
        EXPECT_EQ(h.record.world, k.world);
    }
}

TEST(Class, SubraceMenuScreen) {
    Harness h("2");
    h.record.race = kElf;
    h.run_until_end(choose_class);
    const char* lines[] = {"1              Gold Elf", "2              Moon Elf", "3              Wild Elf",
                           "4              Sea Elf"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(h.text_at(20, 10 + 2 * i, std::string(lines[i]).size()), lines[i]);
        EXPECT_EQ(h.screen().at(20, 10 + 2 * i).fg, kBrown);
    }
}

TEST(Class, TheHalfElfLineFollowsTheClass) {
    Harness h("212", 1000, false);
    h.record.race = kHalfElf;
    h.record.race_text = "Half-Elf";
    set_scores(h.record, {});
    choose_class(h.c);
    EXPECT_EQ(h.out.text(), "Gold Elf Half-Gold Elf");
    EXPECT_STREQ(h.record.race_text, "Half-Gold Elf");
    EXPECT_EQ(h.record.class_code, kFighter);
}

TEST(Class, AHalfElfsRecordCopiedStandsAlone) {
    Record copy;
    {
        Harness h("111");  // Greyhawk, Gray/High Elf, Cleric
        h.record.race = kHalfElf;
        h.record.race_text = "Half-Elf";
        std::strcpy(h.record.name, "Ilwen");
        set_scores(h.record, {});
        choose_class(h.c);
        copy = h.record;
        h.record = Record{};  // the original is gone
    }
    EXPECT_STREQ(copy.race_text, "Half-Gray/High Elf");
    EXPECT_STREQ(copy.name, "Ilwen");
    EXPECT_STREQ(copy.class_text, "Cleric");
}

TEST(Class, AdjustedScoresDecide) {
    struct Case {
        char race;
        Scores rolled;
        char key;
        ClassCode chosen;  // kNoClass: the key is not taken
    };
    const Case cases[] = {
        {'5', {.str = 9, .dex = 10, .con = 10}, '2', kNoClass},  // halfling strength 9 becomes 8
        {'2', {.dex = 8}, '3', kThief},                          // elf dexterity 8 becomes 9
        {'1', {.str = 9, .con = 6}, '2', kFighter},              // dwarf constitution 6 becomes 7
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race key " << k.race << ", class key " << k.key);
        const std::string menu = k.race == '5' ? "1" : "11";
        Harness h(std::string(1, k.race) + menu + k.key);
        set_scores(h.record, k.rolled);
        choose_race(h.c);
        if (k.chosen != kNoClass) {
            choose_class(h.c);
        } else {
            h.run_until_end(choose_class);
        }
        EXPECT_EQ(h.record.class_code, k.chosen);
    }
}

TEST(Class, WithNoClassOpenTheRunEndsAfterOneKey) {
    for (const std::string keys : {"11x", "11"}) {  // a key, or the end of the input
        SCOPED_TRACE("keys " + keys);
        Harness h(keys);
        h.record.race = kDwarf;
        set_scores(h.record, Scores{.str = 8, .wis = 8, .dex = 8, .con = 6});
        const RunEnd end = h.run_until_end(choose_class);
        EXPECT_EQ(end, RunEnd::failure());
        EXPECT_EQ(h.text_at(20, 24, 57), "No class is open to this character. Press any key to end.");
        EXPECT_EQ(h.screen().at(20, 24).fg, kLightRed);
        EXPECT_EQ(h.screen().at(20, 10).fg, kDarkGray);
        // Any key ends it, with the lines' digits closed as they are.
        EXPECT_EQ(h.keys.waits().back(), std::pair(KeyWait::any_key, std::size_t{2}));
        EXPECT_EQ(told(h.keys.offers().back()),
                  "1 10 Cleric (closed), 2 12 Fighter (closed), 3 14 Thief (closed), 4 16 Assassin (closed)");
    }
}

TEST(Class, PalladinTestsNoCharisma) {
    Harness h("10");
    h.record.race = kHuman;
    set_scores(h.record, Scores{.str = 12, .intel = 9, .wis = 13, .dex = 3, .con = 9, .cha = 3});
    choose_class(h.c);
    EXPECT_STREQ(h.record.class_text, "Palladin");
}

}  // namespace quorrinth::test
