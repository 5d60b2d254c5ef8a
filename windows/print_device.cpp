#include "windows/print_device.hpp"

#include "sheet/page_rows.hpp"

namespace quorrinth {

bool WindowsPrinterDevice::spool(const std::string& title, const std::string& sheet, std::string& reason) {
    const std::string printer = printer_.empty() ? spooler_.default_printer(reason) : printer_;
    if (printer.empty()) {
        if (reason.empty()) reason = "there is no default printer";
        return false;
    }
    const std::string driver = spooler_.driver(printer, reason);
    if (driver.empty()) return false;
    if (driver == kTextOnlyDriver) return spooler_.print_raw(printer, title, sheet, reason);
    return spooler_.print_page(printer, title, page_rows(sheet, kPageCols), kPageCols, reason);
}

PrintOutcome WindowsPrinterDevice::print(std::string_view title, std::string_view sheet) {
    std::string reason;
    if (spool(std::string(title), std::string(sheet), reason)) return {};
    if (reason.empty()) reason = "the printer failed";
    return keep_unprinted(files_, folders_, title, sheet, reason);
}

}  // namespace quorrinth
