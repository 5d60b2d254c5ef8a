// The sixteen text colours, numbered as a text-mode console numbers them,
// and the host's default colour.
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

// The host's default foreground or background, as its console had it at
// start-up: what cells hold until a colour is set, and again after
// normvideo().
constexpr Colour kHostColour = static_cast<Colour>(-1);

}  // namespace quorrinth
