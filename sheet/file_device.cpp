#include "sheet/file_device.hpp"

#include "console/visible.hpp"

namespace quorrinth {

// As for a printed sheet, the screen says nothing more; the line on
// standard error says where it went.
PrintOutcome FileDevice::finish() {
    std::string reason;
    if (files_.replace(path_, bytes(), reason)) {
        PrintOutcome outcome;
        outcome.report = "quorrinth: the sheet was saved in " + visible(files_.full_path(path_));
        return outcome;
    }
    return keep_unprinted(files_, fallback_, title(), bytes(), reason);
}

}  // namespace quorrinth
