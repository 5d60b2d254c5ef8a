// How a run ended, as the program's exit status on Windows.
#pragma once

#include "console/run_end.hpp"

namespace quorrinth {

// A command line that is refused.
inline constexpr int kUsageStatus = 2;
// A whole run whose sheet was kept in a file instead of going where it
// was sent (the printer, or the file the user named), so that a script
// can tell it from a sheet that got there (0).
inline constexpr int kKeptStatus = 3;
// A run that Ctrl-C, Ctrl-Break or the closing of the window ended, as
// Windows gives it to a program it ends that way (STATUS_CONTROL_C_EXIT).
inline constexpr int kControlExitStatus = static_cast<int>(0xC000013AU);

/// Returns 0 for a run that finished, 1 for one that failed, kUsageStatus,
/// kKeptStatus, or kControlExitStatus for one that was interrupted.
int exit_status(const RunEnd& end);

}  // namespace quorrinth
