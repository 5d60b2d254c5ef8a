#include "sheet/file_device.hpp"

namespace quorrinth {

PrintOutcome FileDevice::print(std::string_view title, std::string_view sheet) {
    return write_sheet_file(files_, path_, sheet, fallback_, title, sheet);
}

// As for a printed sheet, the screen shows nothing more; the line for
// stderr says where it went.
PrintOutcome write_sheet_file(FileMaker& files, const std::string& path, std::string_view contents,
                              const SheetFolders& fallback, std::string_view name, std::string_view sheet) {
    std::string reason;
    if (files.replace(path, contents, reason)) return PrintOutcome::printed(saved_report(files.full_path(path)));
    return keep_unprinted(files, fallback, name, sheet, reason);
}

}  // namespace quorrinth
