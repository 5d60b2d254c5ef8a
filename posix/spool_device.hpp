// The printer on a Unix machine: each sheet is one plain-text job through
// lp to the spool's default destination or the queue the user named,
// handed over in one write. When the job fails, the same bytes are kept
// in a new file named after the character, or, when no folder takes one,
// go to stderr.
#pragma once

#include <string>
#include <string_view>

#include "console/printer_device.hpp"
#include "posix/child_job.hpp"
#include "posix/lp_job.hpp"
#include "sheet/sheet_file.hpp"

namespace quorrinth {

class SpoolDevice final : public PrinterDevice {
public:
    static constexpr int kBoundMs = kJobBoundMs;
    static constexpr int kGraceMs = kJobGraceMs;
    // How long lp may keep the run waiting before the run shows a notice:
    // long enough that a spool that answers causes none.
    static constexpr int kTellWaitMs = 3000;

    /// `folders` are where a sheet that was not printed is kept, through
    /// `files`; `destination` is the queue, or empty for the spool's
    /// default. PrintWaits hears of a wait after `tell_wait_ms` (never for 0).
    SpoolDevice(FileMaker& files, SheetFolders folders, std::string destination = {}, SignalWatch signals = {},
                int bound_ms = kBoundMs, int grace_ms = kGraceMs, int tell_wait_ms = kTellWaitMs);

    PrintOutcome print(std::string_view title, std::string_view sheet) override;

private:
    FileMaker& files_;
    SheetFolders folders_;
    std::string destination_;
    SignalWatch signals_;
    int bound_ms_;
    int grace_ms_;
    int tell_wait_ms_;
};

}  // namespace quorrinth
