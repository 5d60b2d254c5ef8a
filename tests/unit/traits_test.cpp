#include "tests/unit/harness.hpp"

namespace quorrinth::test {

namespace {

// A harness at `now` for a human of Greyhawk of the class.
struct Character : Harness {
    Character(ClassCode class_code, std::int64_t now) : Harness({}, now) {
        record.class_code = class_code;
        record.world = kGreyhawk;
        record.race_text = "Human";
    }
};

int alignment_number(std::int64_t seed) { return values_after(static_cast<std::uint16_t>(seed), 1)[0] % 9 + 1; }

}  // namespace

TEST(Traits, WorkedSeeds) {
    struct Case {
        std::uint16_t seed;
        WorldCode world;
        const char *secondary_skill, *alignment, *language, *appearance, *sex, *homeland, *sanity;
    };
    const Case cases[] = {
        {1000, kGreyhawk, "Trader/Barterer", "LG", "Stone Giant", "Ragged", "Male", "Wild Coast", "Normal"},
        {1000, kForgottenRealms, "Trader/Barterer", "LG", "Stone Giant", "Ragged", "Male", "Calimshan", "Normal"},
        {0, kGreyhawk, "Armorer", "CE", "Brownie", "Dirty", "Male", "Kingdom of Keoland", "Very Stable"},
        {0, kForgottenRealms, "Armorer", "CE", "Brownie", "Dirty", "Male", "Waterdeep", "Very Stable"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << k.seed << ", world " << k.world);
        Character h(kFighter, k.seed);
        h.record.world = k.world;
        draw_trait(h.c, Trait::secondary_skill);
        draw_alignment(h.c);
        draw_language(h.c);
        draw_trait(h.c, Trait::appearance);
        draw_trait(h.c, Trait::sex);
        draw_homeland(h.c);
        draw_trait(h.c, Trait::sanity);
        const Record& r = h.record;
        EXPECT_STREQ(r.secondary_skill, k.secondary_skill);
        EXPECT_STREQ(r.alignment, k.alignment);
        EXPECT_STREQ(r.language, k.language);
        EXPECT_STREQ(r.appearance, k.appearance);
        EXPECT_STREQ(r.sex, k.sex);
        EXPECT_STREQ(r.homeland, k.homeland);
        EXPECT_STREQ(r.sanity, k.sanity);
        // The sanity leaves the generator one draw past its reseed: the
        // second value after seed 1000 is 14062, after seed 0 346.
        EXPECT_EQ(h.c.random.next(), k.seed == 1000 ? 14062 : 346);
    }
}

TEST(Traits, AlignmentByClass) {
    struct Case {
        ClassCode class_code;
        std::uint16_t seed;
        const char* alignment;
    };
    const Case cases[] = {
        {kDruid, 1000, "True Neutral"},
        {kDruid, 0, "True Neutral"},
        {kPalladin, 1000, "LG"},
        {kPalladin, 0, "LG"},
        {kAssassin, 1000, "LE"},  // the second value, 14062 mod 3 = 1
        {kRanger, 1000, "LG"},    // a ranger keeps 5
        {kCleric, 0, "CE"},
        {kThief, 1000, "LG"},
        {kMonk, 0, "CE"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << class_row(k.class_code).text << ", seed " << k.seed);
        Character h(k.class_code, k.seed);
        draw_alignment(h.c);
        EXPECT_STREQ(h.record.alignment, k.alignment);
    }
}

TEST(Traits, TheDruidAndPalladinDrawIsStillTaken) {
    for (const ClassCode class_code : {kDruid, kPalladin}) {
        SCOPED_TRACE(class_row(class_code).text);
        Character h(class_code, 1000);
        draw_alignment(h.c);
        EXPECT_EQ(h.c.random.next(), 14062);
    }
}

TEST(Traits, TheRangerRedrawsInTheNextSecondsUntilGood) {
    // Second 0 gives alignment number 1, rejected, and second 1 gives 5
    // (346 mod 9 + 1). Seconds 9743 to 9750 are eight rejected ones in a
    // row; 9751 gives 2 (1720 mod 9 + 1).
    struct Case {
        std::int64_t start, end;
        const char* alignment;
    };
    const Case cases[] = {{0, 1, "LG"}, {9743, 9751, "CG"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "from second " << k.start);
        Character h(kRanger, k.start);
        draw_alignment(h.c);
        EXPECT_EQ(h.clock.now(), k.end);
        EXPECT_EQ(h.clock.sleeps(), k.end - k.start);
        EXPECT_STREQ(h.record.alignment, k.alignment);
    }
}

TEST(Traits, RangerRunsOfRejectedSeedsAreShort) {
    // No more than eight rejected seeds in a row, over every seed.
    int run = 0;
    int longest = 0;
    for (unsigned s = 0; s < 65536 + 16; ++s) {
        const int n = alignment_number(s);
        run = (n == 2 || n == 5 || n == 8) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 8);
}

TEST(Traits, AHalflingDrawingHalflingDrawsAgainNextSecond) {
    const std::uint16_t seed = seed_giving(53, 27);  // "Halfling"
    Character h(kFighter, seed);
    h.record.race_text = "Halfling";
    draw_language(h.c);
    EXPECT_EQ(h.clock.sleeps(), 1);
    EXPECT_STRNE(h.record.language, "Halfling");
    Character other(kFighter, static_cast<std::int64_t>(seed) + 1);
    draw_language(other.c);
    EXPECT_STREQ(h.record.language, other.record.language);

    Character gnome(kFighter, seed_giving(53, 26));
    gnome.record.race_text = "Greyhawk Gnome";
    draw_language(gnome.c);
    EXPECT_STREQ(gnome.record.language, "Gnome");  // its own kind's language is allowed
    Character human(kFighter, seed);
    draw_language(human.c);
    EXPECT_STREQ(human.record.language, "Halfling");
    EXPECT_EQ(human.clock.sleeps(), 0);
}

TEST(Traits, LanguageOnlyWithIntelligenceAbove7) {
    // Two whole runs of a human Fighter whose rolls differ only in intelligence.
    for (const int intelligence : {7, 8}) {
        SCOPED_TRACE(testing::Message() << "intelligence " << intelligence);
        std::uint16_t seed = 0;
        for (unsigned s = 0; s < 65536; ++s) {
            const auto v = values_after(static_cast<std::uint16_t>(s), 7);
            if (v[0] % 16 + 3 >= 9 && v[4] % 16 + 3 >= 7 && v[1] % 16 + 3 == intelligence) {
                seed = static_cast<std::uint16_t>(s);
                break;
            }
        }
        Harness h("Bob\ry712", seed);
        generate(h.c);
        ASSERT_EQ(h.record.intelligence, intelligence);
        if (intelligence == 7) {
            EXPECT_STREQ(h.record.language, "None");
        } else {
            Character same(kFighter, seed);
            draw_language(same.c);
            EXPECT_STREQ(h.record.language, same.record.language);
        }
    }
}

TEST(Traits, SameSecondStepsShareOneValue) {
    // appearance and sanity go together, homeland rows with the sex
    const char* pairs[][2] = {{"Dirty", "Very Stable"},     {"Clean", "Normal"},     {"Unkept", "Normal"},
                              {"Immaculate", "Normal"},     {"Rough", "Normal"},     {"Ragged", "Normal"},
                              {"Dandyish", "Neurotic"},     {"Foppish", "Unstable"}, {"Non-descript", "Insane"},
                              {"Superabundant", "Maniacal"}};
    for (int v = 0; v < 10; ++v) {
        SCOPED_TRACE(testing::Message() << "value " << v);
        Character h(kFighter, seed_giving(10, v));
        draw_trait(h.c, Trait::appearance);
        draw_trait(h.c, Trait::sanity);
        EXPECT_STREQ(h.record.appearance, pairs[v][0]);
        EXPECT_STREQ(h.record.sanity, pairs[v][1]);
    }
    const char* sexes[] = {"Male", "Male", "Male", "Female", "Female", "Female",
                           "Male", "Male", "Male", "Female", "Female", "Female"};
    for (int v = 0; v < 12; ++v) {
        SCOPED_TRACE(testing::Message() << "value " << v);
        Character h(kFighter, seed_giving(12, v));
        draw_trait(h.c, Trait::sex);
        draw_homeland(h.c);
        EXPECT_STREQ(h.record.sex, sexes[v]);
    }
    Character w1(kFighter, seed_giving(12, 5));
    draw_homeland(w1.c);
    EXPECT_STREQ(w1.record.homeland, "City of Greyhawk");
    Character w2(kFighter, seed_giving(12, 5));
    w2.record.world = kForgottenRealms;
    draw_homeland(w2.c);
    EXPECT_STREQ(w2.record.homeland, "Thay");
}

}  // namespace quorrinth::test
