// The printer device that writes the sheet's exact bytes into the file the
// user named, whole or not at all. When that fails, the sheet is kept as
// when no printer takes it, with the reason.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "console/printer_device.hpp"
#include "sheet/sheet_file.hpp"

namespace quorrinth {

class FileDevice final : public PrinterDevice {
public:
    /// `path` is used as given; `fallback` is where the sheet goes when it
    /// cannot be written there.
    FileDevice(FileMaker& files, std::string path, SheetFolders fallback)
        : files_(files), path_(std::move(path)), fallback_(std::move(fallback)) {}

    PrintOutcome print(std::string_view title, std::string_view sheet) override;

private:
    FileMaker& files_;
    std::string path_;
    SheetFolders fallback_;
};

/// Writes `contents` (the sheet, or a form of it such as a PDF) into the
/// file `path` that the user named, whole or not at all; when that fails,
/// keeps the sheet itself (`sheet`, of the character `name`) in `fallback`
/// as when no printer takes it. Returns what became of the sheet.
PrintOutcome write_sheet_file(FileMaker& files, const std::string& path, std::string_view contents,
                              const SheetFolders& fallback, std::string_view name, std::string_view sheet);

}  // namespace quorrinth
