#include "tests/unit/harness.hpp"

namespace quorrinth::test {

namespace {

// The steps that follow Sanity, with the driver's spell choice.
void after_sanity(Context& c) {
    switch (c.record.class_) {
    case 1: Spellc(c); break;
    case 5: Spellmu(c); break;
    case 6: Spelli(c); break;
    case 7: Spelld(c); break;
    default: break;
    }
    Money(c);
    Armor(c);
}

}  // namespace

TEST(Spell, WorkedSeedsPerClass) {
    struct Case {
        int class_;
        std::uint16_t seed;
        const char* spell;
    };
    const Case cases[] = {
        {5, 0, "Mending"},   {1, 0, "Detect Evil"}, {6, 0, "Phantasmal Force"},    {7, 0, "Shillelagh"},
        {5, 1000, "Shield"}, {1, 1000, "Combine"},  {6, 1000, "Phantasmal Force"}, {7, 1000, "Shillelagh"},
    };
    for (const Case& k : cases) {
        Harness h({}, k.seed);
        h.record.class_ = static_cast<std::int16_t>(k.class_);
        Sanity(h.c);
        after_sanity(h.c);
        EXPECT_STREQ(h.record.spell, k.spell) << k.class_ << " " << k.seed;
    }
}

TEST(Spell, OtherClassesGetNoSpellAndNoDraw) {
    for (int class_ : {2, 3, 4, 8, 9, 10}) {
        Harness h({}, 1000);
        h.record.class_ = static_cast<std::int16_t>(class_);
        h.record.dexterity = 10;
        Sanity(h.c);
        after_sanity(h.c);
        EXPECT_EQ(h.record.spell, nullptr);
        // Money took the value right after Sanity's: 14062
        const int lows[] = {0, 30, 50, 20, 20, 20, 20, 30, 50, 5, 50};
        const int highs[] = {0, 180, 200, 120, 120, 80, 80, 180, 200, 20, 200};
        EXPECT_EQ(h.record.gold, 14062 % (highs[class_] - lows[class_]) + 1 + lows[class_]) << class_;
    }
}

TEST(MoneyArmor, WorkedExamples) {
    struct Case {
        int class_;
        std::uint16_t seed;
        int dexterity;
        int gold;
        const char* armor;
        int ac;
        int next;  // the value the hit points take
    };
    const Case cases[] = {
        {2, 1000, 16, 163, "Plate Mail & Shield", 0, 15161},
        {1, 1000, 10, 126, "Chain Mail", 5, 15600},
        {2, 0, 10, 97, "Scale Mail", 6, 10982},
        {5, 0, 10, 31, "None -clothing", 10, 10982},  // no armor draw: the hit points take the fourth value
    };
    for (const Case& k : cases) {
        Harness h({}, k.seed);
        h.record.class_ = static_cast<std::int16_t>(k.class_);
        h.record.dexterity = static_cast<std::int16_t>(k.dexterity);
        Sanity(h.c);
        after_sanity(h.c);
        EXPECT_EQ(h.record.gold, k.gold) << k.class_;
        EXPECT_STREQ(h.record.armor, k.armor) << k.class_;
        EXPECT_EQ(h.record.ac, k.ac) << k.class_;
        EXPECT_EQ(h.c.random.next(), k.next) << k.class_;
    }
}

TEST(MoneyArmor, DexterityAdjustments) {
    const std::pair<int, int> cases[] = {{3, 4},   {4, 3},   {5, 2},   {6, 1},   {7, 0},   {14, 0},
                                         {15, -1}, {16, -2}, {17, -3}, {18, -4}, {19, -4}, {2, 0}};
    for (const auto& [dexterity, adj] : cases) {
        Harness h;
        h.record.class_ = 9;  // a monk wears nothing: armor class 10 + adj, no draw
        h.record.dexterity = static_cast<std::int16_t>(dexterity);
        h.c.random.seed(1000);
        Armor(h.c);
        EXPECT_EQ(h.record.ac, 10 + adj) << dexterity;
        EXPECT_STREQ(h.record.armor, "None -clothing");
        EXPECT_EQ(h.c.random.next(), 18625);
    }
}

TEST(MoneyArmor, RangesByClass) {
    struct Case {
        int class_;
        int low, high;  // gold
        int rows;       // armor rows open
    };
    const Case cases[] = {{1, 31, 180, 9}, {2, 51, 200, 9}, {3, 21, 120, 3}, {4, 21, 120, 4}, {5, 21, 80, 1},
                          {6, 21, 80, 1},  {7, 31, 180, 3}, {8, 51, 200, 9}, {9, 6, 20, 1},   {10, 51, 200, 9}};
    for (const Case& k : cases) {
        int gold_low = 1000, gold_high = -1, worst_row = -1;
        for (unsigned s = 0; s < 65536; s += 7) {
            Harness h;
            h.record.class_ = static_cast<std::int16_t>(k.class_);
            h.record.dexterity = 10;
            h.c.random.seed(static_cast<std::uint16_t>(s));
            Money(h.c);
            Armor(h.c);
            gold_low = std::min<int>(gold_low, h.record.gold);
            gold_high = std::max<int>(gold_high, h.record.gold);
            worst_row = std::max(worst_row, 10 - h.record.ac);
        }
        EXPECT_EQ(gold_low, k.low) << k.class_;
        EXPECT_EQ(gold_high, k.high) << k.class_;
        EXPECT_EQ(worst_row + 1, k.rows) << k.class_;
    }
}

}  // namespace quorrinth::test
