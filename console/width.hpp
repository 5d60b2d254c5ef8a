// How many cells a character takes on the screen, by a table of the
// program's own (no locale is set): combining marks, format characters
// and emoji modifiers none, East Asian wide and full-width characters and
// emoji two, every other one. The table, console/width_table.hpp, is made
// from the Unicode character database by tools/width_table.py.
#pragma once

#include <cstdint>

namespace quorrinth {

// 0, 1 or 2.
int cell_width(char32_t ch);

// The joiner that ties the next character of an emoji sequence to the
// cell of the one before.
constexpr char32_t kZeroWidthJoiner = 0x200D;

}  // namespace quorrinth
