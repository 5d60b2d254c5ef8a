// The sheet's bytes as the rows of one printed page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorrinth {

/// Returns the lines of `bytes` (ended by CR LF, or by a lone CR or LF),
/// their control characters in visible form; a line wider than `cols`
/// cells continues on the rows below it.
std::vector<std::string> page_rows(std::string_view bytes, int cols);

}  // namespace quorrinth
