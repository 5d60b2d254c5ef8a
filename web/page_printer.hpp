// The printer in a web page is the browser: the finished sheet is shown
// in the page, for its print dialog and as a file to download.
#pragma once

#include <string>

#include "console/printer_device.hpp"

namespace quorrinth {

class PagePrinter final : public PrinterDevice {
public:
    void begin(std::string_view title) override;
    void put(unsigned char byte) override;
    // Hands the page the whole sheet at once.
    PrintOutcome finish() override;

private:
    std::string title_;
    std::string bytes_;
};

}  // namespace quorrinth
