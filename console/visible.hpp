// Text from outside the program (the spool's messages, file names, the
// typed name) made safe to show: no control character reaches a terminal
// as such.
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

/// Returns the visible form of a control character, as `cat -v` shows it:
/// C0 controls and DEL in caret notation ("^[" for Escape, "^?" for DEL),
/// C1 controls (U+0080 to U+009F) as "M-" and the caret form of their low
/// seven bits. Empty for any other character.
std::string visible_control(char32_t ch);

/// Returns `text` (UTF-8) with every control character in its visible form
/// and every stray byte as U+FFFD; with `keep_line_ends`, CR and LF stay.
std::string visible(std::string_view text, bool keep_line_ends = false);

}  // namespace quorrinth
