// The first spell of a spell caster: one draw over its class's list, no
// reseed; a class without a list takes no draw.
#include <iterator>
#include <span>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {

constexpr const char* kClericSpells[] = {
    "Bless",
    "Ceremony",
    "Combine",
    "Command",
    "Create Water",
    "Cure Light Wounds",
    "Detect Evil",
    "Detect Magic",
    "Endure Cold/Heat",
    "Invisibility to Undead",
    "Light",
    "Magic Stone",
    "Penetrate Disguise",
    "Portent",
    "Precipitation",
    "Protection From Evil",
    "Purify Food & Dring",  // spelled as the sheet has always printed it: keep it so
    "Remove Fear",
    "Resist Cold",
    "Sancuary",  // spelled as the sheet has always printed it: keep it so
};
static_assert(std::size(kClericSpells) == 20, "a draw of 20");

constexpr const char* kMagicUserSpells[] = {
    "Affect Normal Fires",
    "Burning Hands",
    "Charm Person",
    "Comprehend Languages",
    "Dancing Lights",
    "Detect Magic",
    "Enlarge",
    "Erase",
    "Feather Fall",
    "Find Familiar",
    "Friends",
    "Hold Portal",
    "Identity",
    "Jump",
    "Light",
    "Magic Missile",
    "Mending",
    "Message",
    "Nystul's Magic Aura",
    "Protection From Evil",
    "Push",
    "Read Magic",
    "Shield",
    "Shocking Grasp",
    "Sleep",
    "Spider Climb",
    "Tenser's Floating Disc",
    "Unseen Servant",
    "Ventriloquism",
    "Write",
};
static_assert(std::size(kMagicUserSpells) == 30, "a draw of 30");

constexpr const char* kIllusionistSpells[] = {
    "Audible Glamer",      "Change Self",     "Color Spray", "Dancing Lights", "Darkness",         "Detect Illusion",
    "Detect Invisibility", "Gaze Reflection", "Hypnotism",   "Light",          "Phantasmal Force", "Wall of Fog",
};
static_assert(std::size(kIllusionistSpells) == 12, "a draw of 12");

constexpr const char* kDruidSpells[] = {
    "Animal Friendship", "Detect Magic",       "Detect Snares & Pits",
    "Entangle",          "Faerie Fire",        "Invisibility to Animals",
    "Locate Animals",    "Pass Without Trace", "Predict Weather",
    "Purify Water",      "Shillelagh",         "Speak With Animals",
};
static_assert(std::size(kDruidSpells) == 12, "a draw of 12");

struct SpellList {
    ClassCode caster;
    std::span<const char* const> spells;
};
constexpr SpellList kSpellLists[] = {
    {kCleric, kClericSpells},
    {kMagicUser, kMagicUserSpells},
    {kIllusionist, kIllusionistSpells},
    {kDruid, kDruidSpells},
};

constexpr const SpellList* spell_list_of(ClassCode code) {
    for (const SpellList& list : kSpellLists) {
        if (list.caster == code) return &list;
    }
    return nullptr;
}

// The sheet prints the spells box for the classes that get it: exactly
// those with a list here.
constexpr bool every_spells_box_has_a_list() {
    for (const ClassRow& row : kClasses) {
        if ((spell_list_of(row.code) != nullptr) != row.spells_box) return false;
    }
    return spell_list_of(kNoClass) == nullptr && !kNoClassRow.spells_box;
}
static_assert(every_spells_box_has_a_list(), "a class has a spell list exactly when it gets the spells box");

}  // namespace

void draw_spell(Context& c) {
    const SpellList* list = spell_list_of(class_row(c.record.class_code).code);
    if (list == nullptr) return;
    c.record.spell = list->spells[static_cast<std::size_t>(c.draw(static_cast<int>(list->spells.size())))];
}

}  // namespace quorrinth
