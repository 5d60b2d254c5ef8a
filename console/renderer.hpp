// Paints the screen model on a VT100/ANSI terminal.
#pragma once

#include <string>

#include "console/screen.hpp"

namespace quorrinth {

// The bytes that paint the whole screen, `rows` rows of it (a terminal
// may have fewer than 25), and leave the terminal's cursor on the
// model's, shown.
std::string render(const Screen& screen, int rows = Screen::kRows);

// The terminal's colour number (0-15, SGR order) for a text colour.
int ansi_colour(int colour);

}  // namespace quorrinth
