// The sixteen text colours of the console, as the screen keeps them, and
// the host's own colour.
#pragma once

#include <cstdint>

namespace quorrinth {

enum Colour : std::int8_t {
    kBlack,
    kBlue,
    kGreen,
    kCyan,
    kRed,
    kMagenta,
    kBrown,
    kLightGray,
    kDarkGray,
    kLightBlue,
    kLightGreen,
    kLightCyan,
    kLightRed,
    kLightMagenta,
    kYellow,
    kWhite,
};

// What a cell's colours and the screen's hold until a colour is set, and
// again after normvideo: the host's own foreground or background, as its
// console had them at start-up.
constexpr Colour kHostColour = static_cast<Colour>(-1);

}  // namespace quorrinth
