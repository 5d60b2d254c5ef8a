// The printer device a host gives the run, and what became of a sheet.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace quorrinth {

// What became of a sheet: printed (and where), kept in a file instead
// (where, and why it was not printed), or lost (why, and the sheet itself).
// Any of them may carry the signal that ended the run while it printed.
class PrintOutcome {
public:
    enum class Fate { printed, kept, lost };

    /// Printed, or written into the file the user named; `report`, when
    /// there is one, is the line for stderr that says where it went.
    static PrintOutcome printed(std::string report = {}) { return {Fate::printed, {}, std::move(report), {}, {}}; }
    /// Kept in a file instead: `notice` for the screen, `report` for stderr.
    static PrintOutcome kept(std::string notice, std::string report) {
        return {Fate::kept, std::move(notice), std::move(report), {}, {}};
    }
    /// Neither printed nor kept: `notice` for the screen, and for stderr
    /// `error`, then `sheet`, its control characters made visible.
    static PrintOutcome lost(std::string notice, std::string error, std::string sheet) {
        return {Fate::lost, std::move(notice), {}, std::move(error), std::move(sheet)};
    }

    Fate fate() const { return fate_; }
    /// The line for the screen under the printing notice; "" when printed.
    const std::string& notice() const { return notice_; }
    /// The line for stderr once the run is over, where the sheet went; ""
    /// when lost.
    const std::string& report() const { return report_; }
    /// For a lost sheet, the line for stderr and the sheet that follows it;
    /// "" otherwise.
    const std::string& error() const { return error_; }
    const std::string& sheet() const { return sheet_; }
    /// The signal that ended the run while the sheet printed, or 0.
    int signal() const { return signal_; }
    void set_signal(int signal) { signal_ = signal; }

private:
    PrintOutcome(Fate fate, std::string notice, std::string report, std::string error, std::string sheet)
        : fate_(fate),
          notice_(std::move(notice)),
          report_(std::move(report)),
          error_(std::move(error)),
          sheet_(std::move(sheet)) {}

    Fate fate_;
    std::string notice_;
    std::string report_;
    std::string error_;
    std::string sheet_;
    int signal_ = 0;
};

// Hears from a device, which has no screen of its own, that its printer
// keeps the run waiting; the run shows it.
class PrintWaits {
public:
    virtual ~PrintWaits() = default;
    /// Called once the printer has not answered for a while; the device
    /// waits at most `most_seconds` in all before it keeps the sheet instead.
    virtual void waiting(int most_seconds) = 0;
};

// Where the sheet goes: a printer, a file, a page.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    /// Sends all of `sheet` on in one go, as one job titled `title` (the
    /// character's name), and returns what became of it.
    virtual PrintOutcome print(std::string_view title, std::string_view sheet) = 0;
    /// Sets who print() calls when the printer keeps the run waiting
    /// (nobody when null); a printer that answers at once calls nobody.
    void tell_waits_to(PrintWaits* waits) { waits_ = waits; }

protected:
    PrintWaits* waits() const { return waits_; }

private:
    PrintWaits* waits_ = nullptr;
};

}  // namespace quorrinth
