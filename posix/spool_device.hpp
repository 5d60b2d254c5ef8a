// The printer on a Unix machine: each sheet is one plain-text job to the
// print spool's default destination through `lp`, handed over in one
// write once the sheet is complete. The spool passes it unchanged to line
// printers and converts it for printers with a driver.
// When the job fails, the same bytes go to a new file named after the
// character in the first folder that takes it: the current one, the home
// folder, the temporary folder; when none does, to standard error.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "console/printer_device.hpp"

namespace quorrinth {

// How the wait for lp hears of signals: `fd` gives a descriptor that turns
// readable once a signal has come (-1 for none), and `take` deals with the
// signals that came and returns one that ends the run, or 0.
struct SignalWatch {
    std::function<int()> fd;
    std::function<int()> take;
};

class SpoolDevice final : public PrinterDevice {
public:
    // How long lp may take in all, and how much longer it gets once a
    // signal has ended the run, in milliseconds.
    static constexpr int kBoundMs = 30000;
    static constexpr int kGraceMs = 2000;

    explicit SpoolDevice(SignalWatch signals = {}, int bound_ms = kBoundMs, int grace_ms = kGraceMs);
    ~SpoolDevice() override = default;
    SpoolDevice(const SpoolDevice&) = delete;
    SpoolDevice& operator=(const SpoolDevice&) = delete;

    void begin(std::string_view title) override;
    void put(unsigned char byte) override;
    PrintOutcome finish() override;

    // What the last finish() returned.
    const PrintOutcome& outcome() const { return outcome_; }

private:
    struct Job {
        bool printed = false;
        std::string sent;    // when printed, the line that says where the spool put it
        std::string reason;  // why not, when not printed
        int signal = 0;      // a signal that ended the run while lp worked
    };
    Job run_lp();

    SignalWatch signals_;
    int bound_ms_;
    int grace_ms_;
    std::string title_;
    std::string bytes_;  // the whole sheet
    PrintOutcome outcome_;
};

}  // namespace quorrinth
