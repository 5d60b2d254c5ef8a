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

// The keys that reach a race's class menu in world 1.
std::string to_class_menu(int race) { return race == 1 || race == 2 || race == 4 ? "11" : "1"; }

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
    struct Case {
        int race;
        char key;
        int row;
        int Scores::*score;
        int need;
    };
    const Case cases[] = {
        {7, '1', 4, &Scores::wis, 9},     {7, '2', 6, &Scores::str, 9},    {7, '2', 6, &Scores::con, 7},
        {7, '3', 8, &Scores::dex, 9},     {7, '4', 10, &Scores::str, 12},  {7, '4', 10, &Scores::intel, 11},
        {7, '4', 10, &Scores::dex, 12},   {7, '5', 12, &Scores::intel, 9}, {7, '5', 12, &Scores::dex, 6},
        {7, '6', 14, &Scores::intel, 15}, {7, '6', 14, &Scores::dex, 16},  {7, '7', 16, &Scores::wis, 12},
        {7, '7', 16, &Scores::cha, 15},   {5, '3', 14, &Scores::cha, 15},  {2, '6', 16, &Scores::cha, 16},
        {4, '6', 16, &Scores::cha, 16},   {2, '6', 16, &Scores::wis, 12},  {7, '8', 18, &Scores::str, 13},
        {7, '8', 18, &Scores::intel, 13}, {7, '8', 18, &Scores::wis, 14},  {7, '8', 18, &Scores::con, 14},
        {7, '9', 20, &Scores::str, 15},   {7, '9', 20, &Scores::wis, 15},  {7, '9', 20, &Scores::dex, 15},
        {7, '9', 20, &Scores::con, 11},   {7, '0', 22, &Scores::str, 12},  {7, '0', 22, &Scores::intel, 9},
        {7, '0', 22, &Scores::wis, 13},   {7, '0', 22, &Scores::con, 9},   {3, '5', 18, &Scores::dex, 16},
    };
    for (const Case& k : cases) {
        for (const bool met : {false, true}) {
            Scores s;
            s.*k.score = met ? k.need : k.need - 1;
            Harness h(to_class_menu(k.race) + k.key);
            h.record.race = static_cast<std::int16_t>(k.race);
            set_scores(h.record, s);
            const std::string what = "race " + std::to_string(k.race) + " key " + k.key + " need " +
                                     std::to_string(k.need) + (met ? " met" : " missed");
            SCOPED_TRACE(what);
            try {
                choose_class(h.c);
                EXPECT_TRUE(met);
            } catch (const RunEnd&) {
                EXPECT_FALSE(met);  // the key was ignored and the input ran out
            }
            EXPECT_EQ(h.screen().at(20, k.row).fg, met ? kRed : kDarkGray);
        }
    }
}

TEST(Class, ClassMenusOfEveryRace) {
    struct Case {
        int race;
        std::vector<std::pair<int, std::string>> lines;  // row, text
    };
    const Case cases[] = {
        {1,
         {{10, "1              Cleric"},
          {12, "2              Fighter"},
          {14, "3              Thief"},
          {16, "4              Assassin"}}},
        {2,
         {{6, "1              Cleric"},
          {8, "2              Fighter"},
          {10, "3              Thief"},
          {12, "4              Assassin"},
          {14, "5              Magic-User"},
          {16, "6              Druid"},
          {18, "7              Ranger"}}},
        {3,
         {{10, "1              Cleric"},
          {12, "2              Fighter"},
          {14, "3              Thief"},
          {16, "4              Assassin"},
          {18, "5              Illusionist"}}},
        {5,
         {{10, "1              Cleric"},
          {12, "2              Fighter"},
          {14, "3              Druid"},
          {16, "4              Thief"}}},
        {6,
         {{10, "1              Cleric"},
          {12, "2              Fighter"},
          {14, "3              Thief"},
          {16, "4              Assassin"}}},
        {7,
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
        h.record.race = static_cast<std::int16_t>(k.race);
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
        int race;
        std::string ignored;
        char key;
        const char* class_text;
        ClassCode code;
        int hit_die;
    };
    const Case cases[] = {
        {1, "567890", '4', "Assassin", kAssassin, 6},
        {2, "890", '7', "Ranger", kRanger, 8},
        {3, "67890", '5', "Illusionist", kIllusionist, 4},
        {5, "567890", '3', "Druid", kDruid, 8},
        {5, "", '4', "Thief", kThief, 6},
        {6, "567890", '2', "Fighter", kFighter, 10},
        {7, "", '0', "Palladin", kPalladin, 10},
        {7, "", '9', "Monk", kMonk, 4},
        {7, "", '5', "Magic-User", kMagicUser, 4},
        {7, "", '1', "Cleric", kCleric, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race " << k.race);
        Harness h(to_class_menu(k.race) + k.ignored + k.key);
        h.record.race = static_cast<std::int16_t>(k.race);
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
    h.record.race = 7;
    set_scores(h.record, Scores{.wis = 8});
    choose_class(h.c);  // '1' (Cleric, gray) ignored, '3' Thief taken
    EXPECT_EQ(h.record.class_code, kThief);
}

TEST(Class, WorldMenusWithTheirSpacing) {
    struct Case {
        int race;
        const char* question;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {1, "What world is the dwarf from?", "1              Greyhawk", "2              Forgotten Realms"},
        {2, "What world is the elf from?", "1              Greyhawk", "2              Forgotten Realms"},
        {3, "What world is the Gnome from?", "1              Greyhawk", "2              Forgotten Realms"},
        {4, "What world is the elf from?", "1              Greyhawk", "2              Forgotten Realms"},
        {5, "What world is the halfling from?", "1               Greyhawk", "2               Forgotten Realms"},
        {6, "What world is the half-orc from?", "1              Greyhawk", "2             Forgotten Realms"},
        {7, "What world is the human from?", "1              Greyhawk", "2              Forgotten Realms"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race " << k.race);
        Harness h("3");  // not a world key: the menu waits, then the input ends
        h.record.race = static_cast<std::int16_t>(k.race);
        h.console.textcolor(kCyan);
        h.run_until_end(choose_class);
        EXPECT_EQ(h.record.world, 0);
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
        int race;
        std::string keys;  // world, subrace
        const char* race_text;
        int world;
    };
    const Case cases[] = {
        {1, "11", "Gray Dwarf", 1},
        {1, "12", "Hill Dwarf", 1},
        {1, "13", "Mountain Dwarf", 1},
        {1, "21", "Shield Dwarf", 2},
        {1, "22", "Gold Dwarf", 2},
        {1, "23", "Gray Dwarf", 2},
        {2, "11", "Gray/High Elf", 1},
        {2, "12", "Valley Elf", 1},
        {2, "13", "Wild Elf", 1},
        {2, "14", "Wood Elf", 1},
        {2, "21", "Gold Elf", 2},
        {2, "22", "Moon Elf", 2},
        {2, "23", "Wild Elf", 2},
        {2, "24", "Sea Elf", 2},
        {3, "1", "Greyhawk Gnome", 1},
        {3, "21", "Surface Gnome", 2},
        {3, "22", "Svirfneblin Gnome", 2},
        {4, "21", "Half-Gold Elf", 2},
        {4, "11", "Half-Gray/High Elf", 1},
        {5, "2", "Halfling", 2},
        {6, "1", "Half-Orc", 1},
        {7, "2", "Human", 2},
    };
    const char* initial[] = {"", "Dwarf", "Elf", "Gnome", "Half-Elf", "Halfling", "Half-Orc", "Human"};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "race " << k.race << ", keys " << k.keys);
        Harness h(k.keys + "9" + "1");  // '9' is in no subrace menu
        h.record.race = static_cast<std::int16_t>(k.race);
        h.record.race_text = initial[k.race];
        set_scores(h.record, {});
        choose_class(h.c);
        EXPECT_STREQ(h.record.race_text, k.race_text);
        EXPECT_EQ(h.record.world, k.world);
    }
}

TEST(Class, SubraceMenuScreen) {
    Harness h("2");
    h.record.race = 2;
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
    h.record.race = 4;
    h.record.race_text = "Half-Elf";
    set_scores(h.record, {});
    choose_class(h.c);
    EXPECT_EQ(h.out.text(), "Gold Elf Half-Gold Elf");
    EXPECT_STREQ(h.record.race_text, "Half-Gold Elf");
    EXPECT_EQ(h.record.race_text, h.record.half_elf_race_text);
    EXPECT_EQ(h.record.class_code, kFighter);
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
        h.record.race = 1;
        set_scores(h.record, Scores{.str = 8, .wis = 8, .dex = 8, .con = 6});
        const RunEnd end = h.run_until_end(choose_class);
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.message, "");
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
    h.record.race = 7;
    set_scores(h.record, Scores{.str = 12, .intel = 9, .wis = 13, .dex = 3, .con = 9, .cha = 3});
    choose_class(h.c);
    EXPECT_STREQ(h.record.class_text, "Palladin");
}

}  // namespace quorrinth::test
