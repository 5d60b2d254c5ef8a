// The run: title screen, name, every generation step once, the sheet,
// the closing notice.
#pragma once

#include "character/context.hpp"

namespace quorrinth {

// The title screen, until a key comes; the key stays queued and starts
// the name.
void show_title(Context& c);
// The name prompt and the one word typed there, into the record.
void read_name(Context& c);
// The closing notice, on standard output.
void show_closing_notice(Context& c);

// One whole run on the given context, from the title screen to the
// closing notice. Ends early only by throwing RunEnd.
void generate(Context& c);

// The text of the closing notice. (Where statics are initialized without
// a guard, as in the web build, clang-tidy takes this declaration for a
// definition that may run code.)
extern const char* const kClosingNotice;  // NOLINT(bugprone-dynamic-static-initializers)

}  // namespace quorrinth
