// The printer device: takes a whole sheet, as one job, in one go.
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

// Where a finished sheet went, told under the printing notice.
struct PrintOutcome {
    std::string notice;  // a line for the screen; empty when the spool took the sheet
    std::string report;  // a line for standard error once the run is over: where the sheet went
    std::string error;   // a line for standard error when the sheet was not kept
    std::string sheet;   // then the sheet itself, for standard error, its control characters made visible
    int signal = 0;      // a signal that ended the run while the sheet printed
    bool ok = true;      // false: the sheet was neither printed nor kept in a file
    bool kept = false;   // the sheet was kept in a file instead of going where it was sent
};

// What a device says while it prints, having no screen of its own: that
// its printer keeps the run waiting. The run shows it.
class PrintWaits {
public:
    virtual ~PrintWaits() = default;
    // The printer has not answered for a while; the device waits for it
    // `most_seconds` in all at most before it keeps the sheet instead.
    virtual void waiting(int most_seconds) = 0;
};

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // Prints `sheet`, every byte of one sheet, as one job titled `title`
    // (the character's name), and says where it went.
    virtual PrintOutcome print(std::string_view title, std::string_view sheet) = 0;
    // Who print() tells when the printer keeps the run waiting; nobody
    // when null. A printer that answers at once is never told of.
    void tell_waits_to(PrintWaits* waits) { waits_ = waits; }

protected:
    PrintWaits* waits() const { return waits_; }

private:
    PrintWaits* waits_ = nullptr;
};

}  // namespace quorrinth
