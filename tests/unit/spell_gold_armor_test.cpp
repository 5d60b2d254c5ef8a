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
    // With seed 1000 the value after the sanity's is 14062: the gold takes
    // it when no spell did (14062 mod 150 + 51, mod 100 + 21, mod 15 + 6).
    struct Case {
        ClassCode class_code;
        int gold;
    };
    const Case cases[] = {{kFighter, 163}, {kThief, 83}, {kAssassin, 83},
                          {kRanger, 163},  {kMonk, 13},  {kPalladin, 163}};
    for (const Case& k : cases) {
        SCOPED_TRACE(class_row(k.class_code).text);
        Harness h({}, 1000);
        h.record.class_code = k.class_code;
        h.record.dexterity = 10;
        draw_trait(h.c, Trait::sanity);
        after_sanity(h.c);
        EXPECT_EQ(h.record.spell, nullptr);
        EXPECT_EQ(h.record.gold, k.gold);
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
    const std::pair<int, int> cases[] = {{3, 14}, {4, 13}, {5, 12}, {6, 11}, {7, 10}, {14, 10},
                                         {15, 9}, {16, 8}, {17, 7}, {18, 6}, {19, 6}, {2, 10}};
    for (const auto& [dexterity, armor_class] : cases) {
        SCOPED_TRACE(testing::Message() << "dexterity " << dexterity);
        Harness h;
        h.record.class_code = kMonk;  // a monk wears nothing: no draw
        h.record.dexterity = static_cast<std::int16_t>(dexterity);
        h.c.random.seed(1000);
        draw_armor(h.c);
        EXPECT_EQ(h.record.armor_class, armor_class);
        EXPECT_STREQ(h.record.armor, "None -clothing");
        EXPECT_EQ(h.c.random.next(), 18625);
    }
}

TEST(GoldArmor, EachClassAtTheBoundsOfItsGoldAndArmor) {
    // The gold takes the first value after the seed and the armor the
    // second: a seed whose first value gives the lowest gold and one that
    // gives the highest, each with a second value on the class's last open
    // armor row. Seed 773: 5550, 30248; 1609: 149, 13796; 427: 16800,
    // 6563; 607: 13599, 512; 193: 1300, 24259; 144: 17099, 2059; 0: 0;
    // 57: 19739; 11: 3809.
    struct Case {
        ClassCode class_code;
        std::uint16_t seed;
        int gold;
        const char* armor;
        int armor_class;
    };
    const Case cases[] = {
        {kCleric, 773, 31, "Plate Mail & Shield", 2},
        {kCleric, 1609, 180, "Plate Mail & Shield", 2},
        {kFighter, 773, 51, "Plate Mail & Shield", 2},
        {kFighter, 1609, 200, "Plate Mail & Shield", 2},
        {kThief, 427, 21, "Leather", 8},
        {kThief, 607, 120, "Leather", 8},
        {kAssassin, 193, 21, "Leather & Shield", 7},
        {kAssassin, 144, 120, "Leather & Shield", 7},
        {kMagicUser, 0, 21, "None -clothing", 10},
        {kMagicUser, 57, 80, "None -clothing", 10},
        {kIllusionist, 0, 21, "None -clothing", 10},
        {kIllusionist, 57, 80, "None -clothing", 10},
        {kDruid, 427, 31, "Leather", 8},
        {kDruid, 1609, 180, "Leather", 8},
        {kRanger, 773, 51, "Plate Mail & Shield", 2},
        {kRanger, 1609, 200, "Plate Mail & Shield", 2},
        {kMonk, 0, 6, "None -clothing", 10},
        {kMonk, 11, 20, "None -clothing", 10},
        {kPalladin, 773, 51, "Plate Mail & Shield", 2},
        {kPalladin, 1609, 200, "Plate Mail & Shield", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << class_row(k.class_code).text << ", seed " << k.seed);
        Harness h;
        h.record.class_code = k.class_code;
        h.record.dexterity = 10;
        h.c.random.seed(k.seed);
        draw_gold(h.c);
        draw_armor(h.c);
        EXPECT_EQ(h.record.gold, k.gold);
        EXPECT_STREQ(h.record.armor, k.armor);
        EXPECT_EQ(h.record.armor_class, k.armor_class);
    }
}

}  // namespace quorrinth::test
