// Messages laid out for the screen: broken into lines between words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorrinth {

// `text` (UTF-8, one paragraph) as lines of at most `width` cells, broken
// at spaces; the spaces at a break are dropped. A word wider than a line
// is broken where the line is full, never inside a character.
std::vector<std::string> wrap_words(std::string_view text, int width);

}  // namespace quorrinth
