// Homeland: one draw of 12 in the table of the character's world.
#include <algorithm>
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {

struct Homelands {
    WorldCode world;
    const char* names[12];  // by the draw of 12
};
constexpr Homelands kHomelands[] = {
    {kGreyhawk,
     {"Kingdom of Keoland", "Wild Coast", "Grand Dutchy of Geoff", "Veluna", "Blackmoor", "City of Greyhawk",
      "Kingdom of Nyrond", "Theocracy of the Pale", "Hold of Stonefist", "Bone March", "Rovers of the Barrens",
      "County of Sunddi"}},
    {kForgottenRealms,
     {"Waterdeep", "Calimshan", "Cormyr", "The Dales", "Spine of the World", "Thay", "Damara", "Chondath", "Vaasa",
      "The High Forest", "Moonshae Isles", "Sword Coast"}},
};
static_assert(std::all_of(std::begin(kHomelands), std::end(kHomelands),
                          [](const Homelands& world) {
                              return std::none_of(std::begin(world.names), std::end(world.names),
                                                  [](const char* name) { return name == nullptr; });
                          }),
              "a homeland for each value of the draw of 12, in every world");

}  // namespace

void draw_homeland(Context& c) {
    c.reseed();
    const int value = c.draw(12);  // taken whatever the world
    for (const Homelands& world : kHomelands) {
        if (world.world == c.record.world) c.record.homeland = world.names[value];
    }
}

}  // namespace quorrinth
