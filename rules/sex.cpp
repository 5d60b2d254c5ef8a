// Sex: one draw of 6, 0-2 male, 3-5 female.
#include <iterator>

#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kMale = "Male";
constexpr const char* kFemale = "Female";
constexpr const char* kSexes[] = {kMale, kMale, kMale, kFemale, kFemale, kFemale};
static_assert(std::size(kSexes) == 6, "a draw of 6");
}  // namespace

void draw_sex(Context& c) {
    c.reseed();
    c.record.sex = kSexes[c.draw(6)];
}

}  // namespace quorrinth
