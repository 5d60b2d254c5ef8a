// Sanity: one draw of 10. The draws after it (spell, gold, armor, hit
// points) continue its sequence.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kSanities[] = {
    "Very Stable", "Normal", "Normal", "Normal", "Normal", "Normal", "Neurotic", "Unstable", "Insane", "Maniacal",
};
}  // namespace

void Sanity(Context& c) {
    c.reseed();
    c.record.sanity = kSanities[c.draw(10)];
}

}  // namespace quorrinth
