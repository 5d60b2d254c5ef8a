// The generation steps, each run once by the driver in a fixed order.
// Each reads what earlier steps left in the record and writes its own.
#pragma once

#include <cstdint>

#include "character/context.hpp"

namespace quorrinth {

// The steps that ask: the ability scores, kept with 'y' or rolled again;
// the race; the world, the subrace and the class.
void roll_scores(Context& c);
void choose_race(Context& c);
void choose_class(Context& c);

// The background, each a draw after a reseed from the clock (the
// language only for an intelligence above 7). The traits that are one
// draw from one table into one field share one routine.
enum class Trait : std::uint8_t { secondary_skill, appearance, sex, sanity };
void draw_trait(Context& c, Trait trait);
void draw_alignment(Context& c);
void draw_language(Context& c);
void draw_homeland(Context& c);

// The draws that go on from the sanity's reseed: the first spell (for
// the classes that get one; the others take no draw), the gold, the
// armor and its armor class.
void draw_spell(Context& c);
void draw_gold(Context& c);
void draw_armor(Context& c);

// The draws made while the sheet prints, shown on it and kept nowhere:
// the hit points, which go on from the armor's draw; the number of
// weapons (1 or 2), after a reseed; and each weapon, after a reseed of
// its own.
std::int16_t draw_hit_points(Context& c);
int draw_weapon_count(Context& c);
const char* draw_weapon(Context& c);

}  // namespace quorrinth
