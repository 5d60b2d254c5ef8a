// Paints the screen model on a VT100/ANSI terminal.
#pragma once

#include <string>

#include "console/front_buffer.hpp"
#include "console/screen.hpp"

namespace quorrinth {

// The bytes that paint the changed cells of `screen` and leave the
// terminal's cursor on the model's (on row `rows` at most: a terminal may
// have fewer than 25). Nothing is assumed of the terminal's cursor or
// colours before them; they end in the terminal's own colours. Empty when
// nothing changed.
std::string render(const Screen& screen, const Changes& changes, int rows = Screen::kRows);

// The bytes that clear the terminal in its own colours, the cursor at the
// top left: what FrontBuffer::clear() stands for.
inline constexpr const char* kClearTerminal = "\x1b[0m\x1b[2J\x1b[H";

// The terminal's colour number (0-15, SGR order) for a text colour.
int ansi_colour(int colour);

}  // namespace quorrinth
