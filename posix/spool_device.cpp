#include "posix/spool_device.hpp"

#include <utility>

#include "posix/job_title.hpp"
#include "posix/lp_replies.hpp"

namespace quorrinth {

SpoolDevice::SpoolDevice(FileMaker& files, SheetFolders folders, std::string destination, SignalWatch signals,
                         int bound_ms, int grace_ms, int tell_wait_ms)
    : files_(files),
      folders_(std::move(folders)),
      destination_(std::move(destination)),
      signals_(std::move(signals)),
      bound_ms_(bound_ms),
      grace_ms_(grace_ms),
      tell_wait_ms_(tell_wait_ms) {}

PrintOutcome SpoolDevice::print(std::string_view title, std::string_view sheet) {
    const auto waiting = [this] {
        if (waits() != nullptr) waits()->waiting((bound_ms_ + 999) / 1000);
    };
    const LpResult job = run_lp({destination_, job_title(title), bound_ms_, grace_ms_, tell_wait_ms_}, sheet, signals_,
                                waiting);
    PrintOutcome outcome;
    if (job.printed) {
        outcome.report = sent_report(job.said, job.paused);
    } else {
        outcome = keep_unprinted(files_, folders_, title, sheet, job.reason);
    }
    outcome.signal = job.signal;
    return outcome;
}

}  // namespace quorrinth
