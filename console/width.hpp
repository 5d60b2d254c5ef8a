// How many cells a character takes on the screen, by a table of the
// program's own (no locale is set): combining marks none, East Asian
// wide and full-width characters and emoji two, every other one.
#pragma once

#include <cstdint>

namespace quorrinth {

// 0, 1 or 2.
int cell_width(char32_t ch);

// The joiner that ties the next character of an emoji sequence to the
// cell of the one before.
constexpr char32_t kZeroWidthJoiner = 0x200D;

}  // namespace quorrinth
