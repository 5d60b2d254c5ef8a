// How a run ended, as the program's exit status on a Unix system.
#pragma once

#include "console/run_end.hpp"

namespace quorrinth {

// A command line that is refused.
inline constexpr int kUsageStatus = 2;
// A whole run whose sheet was kept in a file instead of going where it
// was sent (the printer, or the file the user named), so that a script
// can tell it from a sheet that got there (0).
inline constexpr int kKeptStatus = 3;

/// Returns 0 for a run that finished, 1 for one that failed, kUsageStatus,
/// kKeptStatus, or 128 + N for one that signal N ended, as a shell reports
/// a program that the signal killed.
int exit_status(const RunEnd& end);

}  // namespace quorrinth
