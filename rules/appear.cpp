// Appearance: one draw of 10.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kAppearances[] = {
    "Dirty", "Clean", "Unkept", "Immaculate", "Rough", "Ragged", "Dandyish", "Foppish", "Non-descript", "Superabundant",
};
}  // namespace

void appear(Context& c) {
    c.reseed();
    c.record.appearance = kAppearances[c.draw(10)];
}

}  // namespace quorrinth
