// Sanity: one draw of 10. The draws after it (spell, gold, armor, hit
// points) continue its sequence.
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kSanities[] = {
    "Very Stable", "Normal", "Normal", "Normal", "Normal", "Normal", "Neurotic", "Unstable", "Insane", "Maniacal",
};
static_assert(std::size(kSanities) == 10, "a draw of 10");
}  // namespace

void draw_sanity(Context& c) {
    c.reseed();
    c.record.sanity = kSanities[c.draw(10)];
}

}  // namespace quorrinth
