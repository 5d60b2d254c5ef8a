// Word wrapping for messages on the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorrinth {

/// Breaks `text` (UTF-8, one paragraph) into lines of at most `width`
/// cells at spaces, dropping the spaces at each break. A word wider than a
/// line is broken where the line is full, never inside a character.
std::vector<std::string> wrap_words(std::string_view text, int width);

}  // namespace quorrinth
