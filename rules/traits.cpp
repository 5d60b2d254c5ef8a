// The background traits that are one draw from one table into one field,
// each after a reseed from the clock: the secondary skill, the
// appearance, the sex and the sanity. The draws after the sanity's (spell,
// gold, armor, hit points) go on from its reseed.
#include <iterator>
#include <span>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {

constexpr const char* kSkills[] = {
    "Armorer",
    "Bowyer/Fletcher",
    "Farmer",
    "Fisher",
    "Forester",
    "Gambler",
    "Hunter/Fisher",
    "Animal Husbandman",
    "Jeweler/Lapidary worker",
    "Leather worker/Tanner",
    "Limner/Painter",
    "Mason/Carpenter",
    "Miner",
    "Navigator",
    "Sailor",
    "Shipwright",
    "Tailor/Weaver",
    "Teamster/Freighter",
    "Trader/Barterer",
    "Trapper/Furrier",
    "Woodworker/cabinetmaker",
    "Mercenary for Hire",
    "No skill",
};
static_assert(std::size(kSkills) == 23, "a draw of 23");

constexpr const char* kAppearances[] = {
    "Dirty", "Clean", "Unkept", "Immaculate", "Rough", "Ragged", "Dandyish", "Foppish", "Non-descript", "Superabundant",
};
static_assert(std::size(kAppearances) == 10, "a draw of 10");

constexpr const char* kMale = "Male";
constexpr const char* kFemale = "Female";
constexpr const char* kSexes[] = {kMale, kMale, kMale, kFemale, kFemale, kFemale};
static_assert(std::size(kSexes) == 6, "a draw of 6");

constexpr const char* kSanities[] = {
    "Very Stable", "Normal", "Normal", "Normal", "Normal", "Normal", "Neurotic", "Unstable", "Insane", "Maniacal",
};
static_assert(std::size(kSanities) == 10, "a draw of 10");

// A trait's table: the field it fills and its texts, one per value of a
// draw of their number.
struct TraitTable {
    Trait trait;
    const char* Record::*field;
    std::span<const char* const> texts;
};
constexpr TraitTable kTraits[] = {
    {Trait::secondary_skill, &Record::secondary_skill, kSkills},
    {Trait::appearance, &Record::appearance, kAppearances},
    {Trait::sex, &Record::sex, kSexes},
    {Trait::sanity, &Record::sanity, kSanities},
};

}  // namespace

void draw_trait(Context& c, Trait trait) {
    for (const TraitTable& table : kTraits) {
        if (table.trait != trait) continue;
        c.reseed();
        const int value = c.draw(static_cast<int>(table.texts.size()));
        c.record.*table.field = table.texts[static_cast<std::size_t>(value)];
    }
}

}  // namespace quorrinth
