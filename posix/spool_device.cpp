#include "posix/spool_device.hpp"

#include <utility>

#include "posix/file_maker.hpp"
#include "posix/job_title.hpp"
#include "posix/lp_replies.hpp"

namespace quorrinth {

SpoolDevice::SpoolDevice(std::string destination, SignalWatch signals, int bound_ms, int grace_ms)
    : destination_(std::move(destination)), signals_(std::move(signals)), bound_ms_(bound_ms), grace_ms_(grace_ms) {}

void SpoolDevice::begin(std::string_view title) {
    WholeSheetDevice::begin(title);
    outcome_ = {};
}

PrintOutcome SpoolDevice::finish() {
    const LpResult job = run_lp({destination_, job_title(title()), bound_ms_, grace_ms_}, bytes(), signals_);
    outcome_ = {};
    if (job.printed) {
        outcome_.report = sent_report(job.said);
    } else {
        PosixFileMaker files;
        outcome_ = keep_unprinted(files, sheet_folders(), title(), bytes(), job.reason);
    }
    outcome_.signal = job.signal;
    return outcome_;
}

}  // namespace quorrinth
