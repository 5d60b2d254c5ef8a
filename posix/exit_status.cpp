/*
 * Switches on how a run ended to pick its exit status.
 */
#include "posix/exit_status.hpp"

#include <cstdlib>

namespace quorrinth {

int exit_status(const RunEnd& end) {
    switch (end.way()) {
    case RunEnd::Way::finished: return EXIT_SUCCESS;
    case RunEnd::Way::failed: return EXIT_FAILURE;
    case RunEnd::Way::wrong_command_line: return kUsageStatus;
    case RunEnd::Way::kept_sheet: return kKeptStatus;
    // Signal 15, for example, gives 143.
    case RunEnd::Way::interrupted: return 128 + end.signal();
    }
    // Reached only when no case matched; counts as failure.
    return EXIT_FAILURE;
}

}  // namespace quorrinth
