// The page that a printer with a driver makes of the sheet, a plain-text
// job through lp: the options of the spool's text filter for it. Twelve
// characters to the inch and margins of half an inch (36 points) on every
// side keep an 80-column row whole and the sheet on one page of A4 as well
// as of Letter, as the PDF that --output draws has them.
#pragma once

#include <array>

namespace quorrinth {

inline constexpr std::array<const char*, 5> kTextPageOptions = {"cpi=12", "page-left=36", "page-right=36",
                                                                "page-top=36", "page-bottom=36"};

}  // namespace quorrinth
