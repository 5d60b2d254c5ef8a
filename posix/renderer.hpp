// Paints the screen model on a VT100/ANSI terminal.
#pragma once

#include <string>

#include "console/front_buffer.hpp"
#include "console/screen.hpp"

namespace quorrinth {

// What is known of the terminal before a render's bytes.
struct KnownTerminal {
    bool cleared = false;  // they follow kClearTerminal: the cursor at the top left, its own colours
    // The terminal processes its output, turning a line feed into a return
    // and a line feed, which it writes apart, one write for each: the next
    // row is then reached by a next line (ESC E), which it passes through.
    bool lf_returns = false;
};

// The bytes that paint the changed cells of `screen` and leave the
// terminal's cursor on the model's (on row `rows` at most: a terminal may
// have fewer than 25). Nothing is assumed of the terminal's cursor or
// colours before them but what `from` says; they end in the terminal's own
// colours. A cell in the host's own colours is shown as a text-mode
// console shows them, light gray on black, whatever the terminal's own
// are. Empty when nothing changed.
std::string render(const Screen& screen, const Changes& changes, int rows = Screen::kRows, KnownTerminal from = {});

// The bytes that clear the terminal in its own colours, the cursor at the
// top left. No cell is shown in those: after them every cell is painted.
inline constexpr const char* kClearTerminal = "\x1b[0m\x1b[2J\x1b[H";

// The bytes that take the cursor to column 1 of the first row below the
// text of `screen` (on a terminal of `rows` of its rows), that row and
// those under it blanked in the terminal's own colours; when the text
// reaches the last row, the terminal scrolls up one row instead.
std::string below_screen(const Screen& screen, int rows = Screen::kRows);

// What a terminal of `cols` by `rows` shows while it is too small for the
// screen: every cell on black, and the words that ask it to be enlarged in
// light gray, in as many lines as fit, the cursor behind them. They end in
// the terminal's own colours.
std::string small_terminal_notice(int cols, int rows);

// The terminal's colour number (0-15, SGR order) for a text colour.
int ansi_colour(int colour);

}  // namespace quorrinth
