// The printer device of --output NAME.pdf: the sheet drawn as one PDF page
// on the user's paper (posix/pdf_page.hpp) and written whole or not at all.
// When Pango and cairo cannot be loaded, no PDF is drawn or the file cannot
// be written, the sheet is kept as text, as when no printer takes it, with
// the reason.
#pragma once

#include <string>
#include <string_view>

#include "console/printer_device.hpp"
#include "sheet/sheet_file.hpp"

namespace quorrinth {

class PdfDevice final : public PrinterDevice {
public:
    /// `path` is used as given; `fallback` is where the sheet goes as text.
    PdfDevice(FileMaker& files, std::string path, SheetFolders fallback);

    PrintOutcome print(std::string_view title, std::string_view sheet) override;

private:
    FileMaker& files_;
    std::string path_;
    SheetFolders fallback_;
};

}  // namespace quorrinth
