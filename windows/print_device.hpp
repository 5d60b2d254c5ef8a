// The printer on Windows: each sheet is one job on the default printer,
// or on the printer the user named. A printer with a real driver gets a
// page drawn in a fixed-pitch font; one whose driver is the generic
// text-only one gets the sheet's bytes as they are. With no such printer,
// or when the job fails, the same bytes go to a new file named after the
// character.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/printer_device.hpp"
#include "sheet/sheet_file.hpp"

namespace quorrinth {

// The name of the driver that passes bytes through unchanged.
inline constexpr const char* kTextOnlyDriver = "Generic / Text Only";

// What the device asks of the print spooler; every call fills `reason`
// when it fails.
class Spooler {
public:
    virtual ~Spooler() = default;
    /// Returns the default printer's name, empty when there is none.
    virtual std::string default_printer(std::string& reason) = 0;
    /// Returns the name of the printer's driver, empty when it cannot be
    /// told.
    virtual std::string driver(const std::string& printer, std::string& reason) = 0;
    /// Sends `bytes` to `printer` as they are, as one RAW job titled `title`.
    virtual bool print_raw(const std::string& printer, const std::string& title, const std::string& bytes,
                           std::string& reason) = 0;
    /// Prints one page holding `rows`, each no wider than `cols` cells, as
    /// one job titled `title`.
    virtual bool print_page(const std::string& printer, const std::string& title, const std::vector<std::string>& rows,
                            int cols, std::string& reason) = 0;
};

class WindowsPrinterDevice final : public PrinterDevice {
public:
    /// `folders` are where a sheet that was not printed is kept, through
    /// `files`; `printer` is the printer's name, or empty for the default
    /// one.
    WindowsPrinterDevice(Spooler& spooler, FileMaker& files, SheetFolders folders, std::string printer = {})
        : spooler_(spooler), files_(files), folders_(std::move(folders)), printer_(std::move(printer)) {}

    PrintOutcome print(std::string_view title, std::string_view sheet) override;

    static constexpr int kPageCols = 80;

private:
    bool spool(const std::string& title, const std::string& sheet, std::string& reason);

    Spooler& spooler_;
    FileMaker& files_;
    SheetFolders folders_;
    std::string printer_;
};

}  // namespace quorrinth
