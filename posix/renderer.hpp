// Paints the screen model on a VT100/ANSI terminal.
#pragma once

#include <string>

#include "console/front_buffer.hpp"
#include "console/screen.hpp"

namespace quorrinth {

// What is known of the terminal before a render's bytes.
struct KnownTerminal {
    bool cleared = false;  // they follow kClearTerminal: the cursor at the top left, its own colours
    // The terminal turns a line feed into CR LF on output, writing the two
    // apart, one write each: the next row is then reached by ESC E (next
    // line), which it passes through.
    bool lf_returns = false;
};

/// Returns the bytes that paint the changed cells of `screen` and leave the
/// terminal's cursor on the model's (on row `rows` at most: a terminal may
/// have fewer than 25), or "" when nothing changed. They assume nothing of
/// the terminal's cursor or colours but what `from` says, and end in the
/// terminal's own colours. A cell in the host's own colours is shown as a
/// text-mode console shows it, light gray on black, whatever the
/// terminal's own colours are.
std::string render(const Screen& screen, const Changes& changes, int rows = Screen::kRows, KnownTerminal from = {});

// The bytes that clear the terminal in its own colours, the cursor at the
// top left. No cell is shown in those: after them every cell is painted.
inline constexpr const char* kClearTerminal = "\x1b[0m\x1b[2J\x1b[H";

/// Returns the bytes that take the cursor to column 1 of the first row
/// below the text of `screen` (on a terminal of `rows` rows) and blank that
/// row and those under it in the terminal's own colours; when the text
/// reaches the last row, the terminal scrolls up one row instead.
std::string below_screen(const Screen& screen, int rows = Screen::kRows);

/// Returns what a terminal of `cols` by `rows` shows while it is too small
/// for the screen: every cell on black, and the words that ask for it to be
/// enlarged in light gray, in as many lines as fit, the cursor behind them.
/// They end in the terminal's own colours.
std::string small_terminal_notice(int cols, int rows);

/// Returns the terminal's colour number (0-15, SGR order) for a text colour.
int ansi_colour(int colour);

}  // namespace quorrinth
