// Appearance: one draw of 10.
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kAppearances[] = {
    "Dirty", "Clean", "Unkept", "Immaculate", "Rough", "Ragged", "Dandyish", "Foppish", "Non-descript", "Superabundant",
};
static_assert(std::size(kAppearances) == 10, "a draw of 10");
}  // namespace

void draw_appearance(Context& c) {
    c.reseed();
    c.record.appearance = kAppearances[c.draw(10)];
}

}  // namespace quorrinth
