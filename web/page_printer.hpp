// The printer in a web page is the browser: the finished sheet is shown
// in the page, for its print dialog and as a file to download.
#pragma once

#include <string>

#include "console/printer_device.hpp"

namespace quorrinth {

class PagePrinter final : public WholeSheetDevice {
public:
    // Hands the page the whole sheet at once.
    PrintOutcome finish() override;
};

}  // namespace quorrinth
