// The character sheet, printed once the last step has run.
#pragma once

#include "character/context.hpp"

namespace quorrinth {

// Shows the printing notice, prints the whole sheet on the context's
// printer device and tells on the screen where it went; ends the run
// (RunEnd) when it was neither printed nor kept, or a signal ended the
// run meanwhile.
void print_sheet(Context& c);

}  // namespace quorrinth
