#include "sheet/file_device.hpp"

namespace quorrinth {

// As for a printed sheet, the screen says nothing more; the line on
// standard error says where it went.
PrintOutcome FileDevice::print(std::string_view title, std::string_view sheet) {
    std::string reason;
    if (files_.replace(path_, sheet, reason)) {
        PrintOutcome outcome;
        outcome.report = saved_report(files_.full_path(path_));
        return outcome;
    }
    return keep_unprinted(files_, fallback_, title, sheet, reason);
}

}  // namespace quorrinth
