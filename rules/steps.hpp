// The generation steps, each run once by the driver in a fixed order.
// Each reads what earlier steps left in the record and writes its own.
#pragma once

#include "generator/context.hpp"

namespace quorrinth {

void question(Context& c);  // ability scores
void Race(Context& c);
void Class(Context& c);  // world, subrace and class
void classdwarf(Context& c);
void clasself(Context& c);
void classgnome(Context& c);
void classhalfelf(Context& c);
void classhalfling(Context& c);
void classhalforc(Context& c);
void classhuman(Context& c);

void secondskill(Context& c);
void align(Context& c);
void lang(Context& c);
void appear(Context& c);
void Sex(Context& c);
void Homeland(Context& c);
void Sanity(Context& c);

// The first spell, for the classes that get one; the others take no draw.
void draw_spell(Context& c);

void Money(Context& c);
void Armor(Context& c);

}  // namespace quorrinth
