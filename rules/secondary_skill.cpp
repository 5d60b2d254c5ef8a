// Secondary skill: one draw of 23.
#include <iterator>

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
}  // namespace

void draw_secondary_skill(Context& c) {
    c.reseed();
    c.record.secondary_skill = kSkills[c.draw(23)];
}

}  // namespace quorrinth
