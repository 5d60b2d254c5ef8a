// The user's paper, as Debian's libpaper finds it (papersize(5)): the
// PAPERSIZE variable, else the first word of the file that PAPERCONF
// names, else of /etc/papersize; Letter when none of them says.
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

enum class Paper { letter, a4 };

/// Returns the paper that the text of a papersize file names: its first
/// word, once blanks and comments (from '#' to the end of the line) are
/// left out; "" for none.
std::string paper_named_in(std::string_view text);

/// Returns the text of the papersize file `path`, read only when it is a
/// regular file of at most kMostPaperFile bytes and opened so that a FIFO
/// or a device never blocks the run; "" for any other file, and for none.
inline constexpr long kMostPaperFile = 4096;
std::string read_paper_file(const char* path);

/// Returns the user's paper: A4 for a4 (in any case); Letter for letter,
/// for any other paper and for none. A refused papersize file names none.
Paper user_paper();

}  // namespace quorrinth
