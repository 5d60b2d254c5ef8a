// How many cells a character takes on the screen, from the program's own
// table (console/width_table.hpp, made from the Unicode character database
// by tools/width_table.py): no locale is set.
#pragma once

#include <cstdint>

namespace quorrinth {

/// Returns 0 for combining marks, format characters and emoji modifiers,
/// 2 for East Asian wide and full-width characters and emoji, else 1.
int cell_width(char32_t ch);

// The joiner that ties the next character of an emoji sequence to the
// cell of the one before.
constexpr char32_t kZeroWidthJoiner = 0x200D;

}  // namespace quorrinth
