// The printer in a web page is the browser: the finished sheet is shown
// in the page, for its print dialog and as a file to download.
#pragma once

#include <string_view>

#include "console/printer_device.hpp"

namespace quorrinth {

class PagePrinter final : public PrinterDevice {
public:
    // Hands the page the whole sheet at once.
    PrintOutcome print(std::string_view title, std::string_view sheet) override;
};

}  // namespace quorrinth
