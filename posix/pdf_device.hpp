// The sheet into a PDF file that the user named (--output NAME.pdf): the
// page that a printer with a driver gives, on the user's paper, made by
// cupsfilter and written whole or not at all. When no PDF can be made or
// the file cannot be written, the sheet is kept as text, as when no
// printer takes it, and the reason said.
#pragma once

#include <string>
#include <string_view>

#include "console/printer_device.hpp"
#include "posix/child_job.hpp"
#include "sheet/sheet_file.hpp"

namespace quorrinth {

class PdfDevice final : public PrinterDevice {
public:
    // cupsfilter gets as long as lp.
    static constexpr int kBoundMs = kJobBoundMs;
    static constexpr int kGraceMs = kJobGraceMs;

    // `path` is used as given; `fallback` is where the sheet goes as text.
    PdfDevice(FileMaker& files, std::string path, SheetFolders fallback, SignalWatch signals = {},
              int bound_ms = kBoundMs, int grace_ms = kGraceMs);

    PrintOutcome print(std::string_view title, std::string_view sheet) override;

private:
    FileMaker& files_;
    std::string path_;
    SheetFolders fallback_;
    SignalWatch signals_;
    int bound_ms_;
    int grace_ms_;
};

}  // namespace quorrinth
