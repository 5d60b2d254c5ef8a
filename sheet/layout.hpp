// The character sheet, printed once the last step has run.
#pragma once

#include "character/context.hpp"

namespace quorrinth {

/// Shows the printing notice, prints the whole sheet on the context's
/// printer device, keeps what became of it in `c.print_outcome` and shows
/// on the screen where it went. Throws RunEnd when the sheet was neither
/// printed nor kept, or a signal ended the run meanwhile.
void print_sheet(Context& c);

}  // namespace quorrinth
