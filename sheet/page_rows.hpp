// The sheet's bytes as the rows of one printed page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorrinth {

// The lines of `bytes` (ended by CR LF, or by a lone CR or LF), each
// with its control characters in their visible form; a line wider than
// `cols` cells goes on in the rows below it.
std::vector<std::string> page_rows(std::string_view bytes, int cols);

}  // namespace quorrinth
