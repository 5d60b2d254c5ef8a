// The user's paper, as Debian's libpaper finds it (papersize(5)): the
// PAPERSIZE variable, else the first word of the file that PAPERCONF
// names, else of /etc/papersize; Letter when none of them says.
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

// The paper that the text of a papersize file names: its first word, once
// blanks and comments (from '#' to the end of the line) are left out; ""
// for none.
std::string paper_named_in(std::string_view text);

// The page size for the user's paper, as a PPD names it: "A4" for a4
// (in any case), and "Letter" for letter, for any other paper and for none.
std::string user_page_size();

}  // namespace quorrinth
