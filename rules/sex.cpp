// Sex: one draw of 6, 0-2 male, 3-5 female.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {
constexpr const char* kMale = "Male";
constexpr const char* kFemale = "Female";
constexpr const char* kSexes[] = {kMale, kMale, kMale, kFemale, kFemale, kFemale};
}  // namespace

void Sex(Context& c) {
    c.reseed();
    c.record.sex = kSexes[c.draw(6)];
}

}  // namespace quorrinth
