// The screen model's cells in the console's own form: a character and
// an attribute whose low four bits are the text colour and the next four
// the background, in the same sixteen numbers as the program's colours.
#pragma once

#include <windows.h>

#include <vector>

#include "console/front_buffer.hpp"
#include "console/screen.hpp"

namespace quorrinth {

// Columns x0 to x1 of rows y0 to y1, counted from 1.
struct Block {
    int x0 = 1;
    int y0 = 1;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x1 < x0 || y1 < y0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    bool operator==(const Block&) const = default;
};

/// Returns the smallest block that holds every span.
Block bounds(const std::vector<Span>& spans);

/// Returns a cell's attribute; the colours found at start-up (`start`)
/// stand for the console's own.
WORD attribute(const Cell& cell, WORD start);

/// Returns the cells of `block`, row by row. A wide character fills its
/// two cells, marked as their leading and trailing halves; a character
/// beyond U+FFFF, which one cell cannot hold, shows as U+FFFD. Marks on a
/// character are not shown.
std::vector<CHAR_INFO> cell_block(const Screen& screen, const Block& block, WORD start);

}  // namespace quorrinth
