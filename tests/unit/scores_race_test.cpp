#include "tests/unit/harness.hpp"

namespace quorrinth::test {

namespace {
std::vector<int> scores(const Record& r) {
    return {r.strength, r.intelligence, r.wisdom, r.dexterity, r.constitution, r.charisma, r.comeliness};
}
}  // namespace

TEST(Scores, WorkedSeedsAndTheScreen) {
    Harness one("y", 1);
    roll_scores(one.c);
    EXPECT_EQ(scores(one.record), (std::vector<int>{13, 5, 9, 5, 11, 16, 14}));
    const char* labels[] = {"STRENGTH:       13", "INTELLIGENCE:   5",  "WISDOM:         9", "DEXTERITY:      5",
                            "CONSTITUTION:   11", "CHARISMA:       16", "COMELINESS:     14"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(one.text_at(20, 15 + i, std::string(labels[i]).size()), labels[i]);
        EXPECT_EQ(one.screen().at(20, 15 + i).fg, kMagenta);
    }
    EXPECT_EQ(one.text_at(1, 23, 32), "Do you want to keep this score? ");
    EXPECT_EQ(one.screen().fg(), kMagenta);

    Harness zero("y", 0);
    roll_scores(zero.c);
    EXPECT_EQ(scores(zero.record), (std::vector<int>{3, 13, 5, 9, 5, 11, 16}));
}

TEST(Scores, OnlyLowerCaseYKeepsTheRoll) {
    // Every key but 'y' rolls again; within one second the rolls repeat.
    Harness h("Yn\r 5\x1b[Ay", 1, false);
    roll_scores(h.c);
    EXPECT_EQ(scores(h.record), (std::vector<int>{13, 5, 9, 5, 11, 16, 14}));
    std::size_t asked = 0;
    for (std::size_t at = 0; (at = h.out.text().find("Do you want to keep this score? ", at)) != std::string::npos;
         ++at)
        ++asked;
    EXPECT_EQ(asked, 7u);
    EXPECT_EQ(h.row(23), std::string(80, ' '));  // the question went to standard output only
}

// A clock that moves on one second each time it is read.
class TickingClock final : public Clock {
public:
    explicit TickingClock(std::int64_t t) : t_(t) {}
    std::int64_t now() override { return t_++; }
    void sleep_past(std::int64_t second) override {
        if (t_ <= second) t_ = second + 1;
    }

private:
    std::int64_t t_;
};

TEST(Scores, ANewSecondGivesANewRoll) {
    Harness h("ny");
    TickingClock ticking(0);
    Context c{h.record, h.console, ticking, h.sink};
    roll_scores(c);  // seed 0 rejected, seed 1 kept
    EXPECT_EQ(scores(h.record), (std::vector<int>{13, 5, 9, 5, 11, 16, 14}));
}

TEST(Scores, LeavesTheGeneratorSevenDrawsPastTheReseedForTheAge) {
    // The roll reseeds with 1000 and takes seven values; the age takes the
    // eighth, 11254: mod 100 + 60, mod 130 + 100, mod 100 + 90, mod 40 +
    // 40, mod 34 + 34, mod 16 + 16, mod 15 + 15.
    const std::pair<char, int> cases[] = {{'1', 114}, {'2', 174}, {'3', 144}, {'4', 54},
                                          {'5', 34},  {'6', 22},  {'7', 19}};
    for (const auto& [key, age] : cases) {
        SCOPED_TRACE(testing::Message() << "race key " << key);
        Harness h(std::string("y") + key, 1000);
        roll_scores(h.c);
        choose_race(h.c);
        EXPECT_EQ(h.record.age, age);
    }
}

TEST(Race, MenuScreen) {
    Harness h("1");
    choose_race(h.c);
    EXPECT_EQ(h.text_at(28, 5, 5), "RACES");
    EXPECT_EQ(h.screen().at(28, 5).fg, kLightRed);
    const char* lines[] = {"1=Dwarf", "2=Elf", "3=Gnome", "4=Half-Elf", "5=Halfling", "6=Half-Orc", "7=Human"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(h.text_at(25, 10 + i, std::string(lines[i]).size()), lines[i]);
        EXPECT_EQ(h.screen().at(25, 10 + i).fg, kBrown);
    }
    EXPECT_EQ(h.text_at(15, 20, 27), "What race is the character?");
    EXPECT_EQ(h.screen().at(15, 20).fg, kCyan);
    EXPECT_EQ(h.screen().fg(), kCyan);  // left for the world question
}

TEST(Race, AdjustmentsAreAddedUnclamped) {
    struct Case {
        char key;
        RaceCode race;
        const char* race_text;
        std::vector<int> rolled, adjusted;  // strength, dexterity, constitution, charisma
    };
    const Case cases[] = {
        {'1', kDwarf, "Dwarf", {10, 10, 18, 3}, {10, 10, 19, 2}},
        {'2', kElf, "Elf", {10, 18, 3, 10}, {10, 19, 2, 10}},
        {'3', kGnome, "Gnome", {3, 18, 3, 18}, {3, 18, 3, 18}},
        {'4', kHalfElf, "Half-Elf", {3, 18, 3, 18}, {3, 18, 3, 18}},
        {'5', kHalfling, "Halfling", {3, 18, 10, 10}, {2, 19, 10, 10}},
        {'6', kHalfOrc, "Half-Orc", {18, 10, 18, 3}, {19, 10, 19, 1}},
        {'7', kHuman, "Human", {3, 18, 3, 18}, {3, 18, 3, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race_text);
        Harness h(std::string("089") + c.key);  // '0', '8' and '9' are ignored
        h.record.strength = static_cast<std::int16_t>(c.rolled[0]);
        h.record.dexterity = static_cast<std::int16_t>(c.rolled[1]);
        h.record.constitution = static_cast<std::int16_t>(c.rolled[2]);
        h.record.charisma = static_cast<std::int16_t>(c.rolled[3]);
        h.record.intelligence = h.record.wisdom = h.record.comeliness = 12;
        choose_race(h.c);
        EXPECT_EQ(h.record.race, c.race);
        EXPECT_STREQ(h.record.race_text, c.race_text);
        EXPECT_EQ((std::vector<int>{h.record.strength, h.record.dexterity, h.record.constitution, h.record.charisma}),
                  c.adjusted);
        EXPECT_EQ(h.record.intelligence + h.record.wisdom + h.record.comeliness, 36);
    }
}

}  // namespace quorrinth::test
