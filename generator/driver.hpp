// The run: title screen, name, every generation step once, the sheet,
// the closing notice.
#pragma once

#include "generator/context.hpp"

namespace quorrinth {

void title(Context& c);
void name_entry(Context& c);
void closing_notice(Context& c);

// One whole run on the given context, from the title screen to the
// closing notice. Ends early only by throwing RunEnd.
void generate(Context& c);

// The text of the closing notice.
extern const char* const kClosingNotice;

}  // namespace quorrinth
