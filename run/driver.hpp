// The run: title screen, name, every generation step once, the sheet,
// the closing notice.
#pragma once

#include "character/context.hpp"

namespace quorrinth {

/// Shows the title screen until a key comes; the key stays queued and
/// starts the name.
void show_title(Context& c);
/// Shows the name prompt and reads the one word typed there into the
/// record.
void read_name(Context& c);
/// Writes the closing notice to stdout.
void show_closing_notice(Context& c);

/// Runs every step once on `c`, from the title screen to the closing
/// notice. Ends early only by throwing RunEnd.
void generate(Context& c);

// The text of the closing notice. (Where statics are initialized without
// a guard, as in the web build, clang-tidy takes this declaration for a
// definition that may run code.)
extern const char* const kClosingNotice;  // NOLINT(bugprone-dynamic-static-initializers)

}  // namespace quorrinth
