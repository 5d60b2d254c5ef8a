// The printer on a Unix machine: each sheet is one plain-text job to the
// print spool through `lp`, on its default destination or on the queue
// the user named, handed over in one write once the sheet is complete.
// The spool passes it unchanged to line printers and converts it for
// printers with a driver.
// When the job fails, the same bytes go to a new file named after the
// character in the first folder that takes it: the current one, the home
// folder, the temporary folder; when none does, to standard error.
#pragma once

#include <string>

#include "console/printer_device.hpp"
#include "posix/lp_job.hpp"

namespace quorrinth {

class SpoolDevice final : public WholeSheetDevice {
public:
    // How long lp may take in all, and how much longer it gets once a
    // signal has ended the run, in milliseconds.
    static constexpr int kBoundMs = 30000;
    static constexpr int kGraceMs = 2000;

    // `destination` is the queue, or empty for the spool's default.
    explicit SpoolDevice(std::string destination = {}, SignalWatch signals = {}, int bound_ms = kBoundMs,
                         int grace_ms = kGraceMs);
    ~SpoolDevice() override = default;
    SpoolDevice(const SpoolDevice&) = delete;
    SpoolDevice& operator=(const SpoolDevice&) = delete;

    void begin(std::string_view title) override;
    PrintOutcome finish() override;

    // What the last finish() returned.
    const PrintOutcome& outcome() const { return outcome_; }

private:
    std::string destination_;
    SignalWatch signals_;
    int bound_ms_;
    int grace_ms_;
    PrintOutcome outcome_;
};

}  // namespace quorrinth
