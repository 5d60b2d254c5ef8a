#include "tests/unit/harness.hpp"

namespace quorrinth::test {

namespace {

// The steps that follow the sanity.
void after_sanity(Context& c) {
    draw_spell(c);
    draw_gold(c);
    draw_armor(c);
}

}  // namespace

TEST(Spell, WorkedSeedsPerClass) {
    struct Case {
        ClassCode class_code;
        std::uint16_t seed;
        const char* spell;
    };
    const Case cases[] = {
        {kMagicUser, 0, "Mending"},
        {kCleric, 0, "Detect Evil"},
        {kIllusionist, 0, "Phantasmal Force"},
        {kDruid, 0, "Shillelagh"},
        {kMagicUser, 1000, "Shield"},
        {kCleric, 1000, "Combine"},
        {kIllusionist, 1000, "Phantasmal Force"},
        {kDruid, 1000, "Shillelagh"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << class_row(k.class_code).text << ", seed " << k.seed);
        Harness h({}, k.seed);
        h.record.class_code = k.class_code;
        draw_trait(h.c, Trait::sanity);
        after_sanity(h.c);
        EXPECT_STREQ(h.record.spell, k.spell);
    }
}

TEST(Spell, OtherClassesGetNoSpellAndNoDraw) {
    struct Case {
        ClassCode class_code;
        int low, high;  // the gold bounds
    };
    const Case cases[] = {{kFighter, 50, 200}, {kThief, 20, 120}, {kAssassin, 20, 120},
                          {kRanger, 50, 200},  {kMonk, 5, 20},    {kPalladin, 50, 200}};
    for (const Case& k : cases) {
        SCOPED_TRACE(class_row(k.class_code).text);
        Harness h({}, 1000);
        h.record.class_code = k.class_code;
        h.record.dexterity = 10;
        draw_trait(h.c, Trait::sanity);
        after_sanity(h.c);
        EXPECT_EQ(h.record.spell, nullptr);
        // draw_gold took the value right after the sanity's: 14062
        EXPECT_EQ(h.record.gold, 14062 % (k.high - k.low) + 1 + k.low);
    }
}

TEST(GoldArmor, WorkedExamples) {
    struct Case {
        ClassCode class_code;
        std::uint16_t seed;
        int dexterity;
        int gold;
        const char* armor;
        int armor_class;
        int next;  // the value the hit points take
    };
    const Case cases[] = {
        {kFighter, 1000, 16, 163, "Plate Mail & Shield", 0, 15161},
        {kCleric, 1000, 10, 126, "Chain Mail", 5, 15600},
        {kFighter, 0, 10, 97, "Scale Mail", 6, 10982},
        {kMagicUser, 0, 10, 31, "None -clothing", 10, 10982},  // no armor draw: the hit points take the fourth value
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << class_row(k.class_code).text << ", seed " << k.seed);
        Harness h({}, k.seed);
        h.record.class_code = k.class_code;
        h.record.dexterity = static_cast<std::int16_t>(k.dexterity);
        draw_trait(h.c, Trait::sanity);
        after_sanity(h.c);
        EXPECT_EQ(h.record.gold, k.gold);
        EXPECT_STREQ(h.record.armor, k.armor);
        EXPECT_EQ(h.record.armor_class, k.armor_class);
        EXPECT_EQ(h.c.random.next(), k.next);
    }
}

TEST(GoldArmor, DexterityAdjustments) {
    const std::pair<int, int> cases[] = {{3, 4},   {4, 3},   {5, 2},   {6, 1},   {7, 0},   {14, 0},
                                         {15, -1}, {16, -2}, {17, -3}, {18, -4}, {19, -4}, {2, 0}};
    for (const auto& [dexterity, adj] : cases) {
        SCOPED_TRACE(testing::Message() << "dexterity " << dexterity);
        Harness h;
        h.record.class_code = kMonk;  // a monk wears nothing: armor class 10 + adj, no draw
        h.record.dexterity = static_cast<std::int16_t>(dexterity);
        h.c.random.seed(1000);
        draw_armor(h.c);
        EXPECT_EQ(h.record.armor_class, 10 + adj);
        EXPECT_STREQ(h.record.armor, "None -clothing");
        EXPECT_EQ(h.c.random.next(), 18625);
    }
}

TEST(GoldArmor, RangesByClass) {
    struct Case {
        ClassCode class_code;
        int low, high;  // gold
        int rows;       // armor rows open
    };
    const Case cases[] = {{kCleric, 31, 180, 9},   {kFighter, 51, 200, 9},  {kThief, 21, 120, 3},
                          {kAssassin, 21, 120, 4}, {kMagicUser, 21, 80, 1}, {kIllusionist, 21, 80, 1},
                          {kDruid, 31, 180, 3},    {kRanger, 51, 200, 9},   {kMonk, 6, 20, 1},
                          {kPalladin, 51, 200, 9}};
    for (const Case& k : cases) {
        SCOPED_TRACE(class_row(k.class_code).text);
        int gold_low = 1000, gold_high = -1, worst_row = -1;
        for (unsigned s = 0; s < 65536; s += 7) {
            Harness h;
            h.record.class_code = k.class_code;
            h.record.dexterity = 10;
            h.c.random.seed(static_cast<std::uint16_t>(s));
            draw_gold(h.c);
            draw_armor(h.c);
            gold_low = std::min<int>(gold_low, h.record.gold);
            gold_high = std::max<int>(gold_high, h.record.gold);
            worst_row = std::max(worst_row, 10 - h.record.armor_class);
        }
        EXPECT_EQ(gold_low, k.low);
        EXPECT_EQ(gold_high, k.high);
        EXPECT_EQ(worst_row + 1, k.rows);
    }
}

}  // namespace quorrinth::test
