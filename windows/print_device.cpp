#include "windows/print_device.hpp"

#include "windows/page_rows.hpp"

namespace quorrinth {

bool WindowsPrinterDevice::print(std::string& reason) {
    const std::string printer = printer_.empty() ? spooler_.default_printer(reason) : printer_;
    if (printer.empty()) {
        if (reason.empty()) reason = "there is no default printer";
        return false;
    }
    const std::string driver = spooler_.driver(printer, reason);
    if (driver.empty()) return false;
    if (driver == kTextOnlyDriver) return spooler_.print_raw(printer, title(), bytes(), reason);
    return spooler_.print_page(printer, title(), page_rows(bytes(), kPageCols), kPageCols, reason);
}

PrintOutcome WindowsPrinterDevice::finish() {
    std::string reason;
    outcome_ = {};
    if (print(reason)) return outcome_;
    if (reason.empty()) reason = "the printer failed";
    outcome_ = keep_unprinted(files_, folders_, title(), bytes(), reason);
    return outcome_;
}

}  // namespace quorrinth
