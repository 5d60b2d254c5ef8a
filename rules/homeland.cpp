// Homeland: one draw of 12 in the table of the character's world.
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kHomelands[2][12] = {
    {"Kingdom of Keoland", "Wild Coast", "Grand Dutchy of Geoff", "Veluna", "Blackmoor", "City of Greyhawk",
     "Kingdom of Nyrond", "Theocracy of the Pale", "Hold of Stonefist", "Bone March", "Rovers of the Barrens",
     "County of Sunddi"},
    {"Waterdeep", "Calimshan", "Cormyr", "The Dales", "Spine of the World", "Thay", "Damara", "Chondath", "Vaasa",
     "The High Forest", "Moonshae Isles", "Sword Coast"},
};
static_assert(std::size(kHomelands[0]) == 12, "a draw of 12");
}  // namespace

void draw_homeland(Context& c) {
    c.reseed();
    const int value = c.draw(12);
    const std::int16_t world = c.record.world;
    if (world == 1 || world == 2) c.record.homeland = kHomelands[world - 1][value];
}

}  // namespace quorrinth
