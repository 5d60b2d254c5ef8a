// The printer device: takes one byte at a time.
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

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // A new job, titled with the character's name.
    virtual void begin(std::string_view title) = 0;
    virtual void put(unsigned char byte) = 0;
    virtual PrintOutcome finish() = 0;
};

// A device that hands the whole sheet over at once, in finish(): until
// then it keeps the job's title and every byte, so that the printer gets
// the job in one go.
class WholeSheetDevice : public PrinterDevice {
public:
    void begin(std::string_view title) override {
        title_ = title;
        bytes_.clear();
    }
    void put(unsigned char byte) override { bytes_ += static_cast<char>(byte); }

protected:
    const std::string& title() const { return title_; }
    const std::string& bytes() const { return bytes_; }

private:
    std::string title_;
    std::string bytes_;
};

}  // namespace quorrinth
