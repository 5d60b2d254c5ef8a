// The printer in a web page is the browser: the finished sheet is shown
// in the page, for its print dialog and as a file to download.
#pragma once

#include <string>
#include <string_view>

#include "console/printer_device.hpp"

namespace quorrinth {

/// Returns the name under which the page offers the sheet of the character
/// `name` as a file: the terminal's, with the names that systems keep for
/// their devices avoided.
std::string page_file_name(std::string_view name);

class PagePrinter final : public PrinterDevice {
public:
    /// Hands the page the whole sheet at once; the page always takes it.
    PrintOutcome print(std::string_view title, std::string_view sheet) override;
};

}  // namespace quorrinth
