// Texts from outside the program (a print spool's messages, file names,
// the typed name) made safe to show: control characters never reach a
// terminal as such.
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

// The visible form of one control character: C0 controls and DEL in
// caret notation ("^[" for Escape, "^?" for DEL), C1 controls (U+0080
// to U+009F) as "M-" and the caret form of their low seven bits, as
// `cat -v` shows them. Empty for any other character.
std::string visible_control(char32_t ch);

// `text` (UTF-8) with every control character in its visible form and
// every byte that is not part of a UTF-8 character as U+FFFD. With
// `keep_line_ends`, carriage returns and line feeds stay as they are.
std::string visible(std::string_view text, bool keep_line_ends = false);

}  // namespace quorrinth
