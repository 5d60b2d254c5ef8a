// The options of the spool's text filter for the sheet's plain-text job.
// Twelve characters to the inch and half-inch (36 point) margins keep an
// 80-column row whole and the sheet on one page of A4 or Letter, as in the
// PDF that --output draws.
#pragma once

#include <array>

namespace quorrinth {

inline constexpr std::array<const char*, 5> kTextPageOptions = {"cpi=12", "page-left=36", "page-right=36",
                                                                "page-top=36", "page-bottom=36"};

}  // namespace quorrinth
