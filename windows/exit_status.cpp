/*
 * Maps the way a run ended to the process's exit status.
 */
#include "windows/exit_status.hpp"

#include <windows.h>

#include <cstdlib>

namespace quorrinth {

// The header writes the number itself without windows.h; a mismatch stops the build here.
static_assert(kControlExitStatus == static_cast<int>(STATUS_CONTROL_C_EXIT));

int exit_status(const RunEnd& end) {
    switch (end.way()) {
    case RunEnd::Way::finished: return EXIT_SUCCESS;
    case RunEnd::Way::failed: return EXIT_FAILURE;
    case RunEnd::Way::wrong_command_line: return kUsageStatus;
    case RunEnd::Way::kept_sheet: return kKeptStatus;
    case RunEnd::Way::interrupted: return kControlExitStatus;
    }
    return EXIT_FAILURE;
}

}  // namespace quorrinth
