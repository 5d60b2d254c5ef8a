// One print job through lp, run as a child job, and the state of the queue
// that took it, from lpoptions.
#pragma once

#include <string>
#include <string_view>

#include "posix/child_job.hpp"

namespace quorrinth {

// What became of one job.
struct LpResult {
    enum class Fate {
        failed,  // not printed: `reason` says why
        queued,  // lp took the whole sheet and ended well
        held,    // so, but the queue that took it is paused: it prints once resumed
    };
    Fate fate = Fate::failed;
    std::string said;    // the end of what lp said, its reply
    std::string reason;  // why it failed
    int signal = 0;      // a signal that ended the run while lp worked
};

// What lp is asked to do.
struct LpRequest {
    std::string destination;  // the queue, or the spool's default when empty
    std::string title;        // the job's title, in ASCII
    int bound_ms = 0;         // how long lp may take in all
    int grace_ms = 0;         // how much longer once a signal has ended the run
    int tell_wait_ms = 0;     // how long lp may keep the run waiting before `waiting` is called (0: never)
};

/// Hands `sheet` to lp as one job and waits for lp to end, ending it and
/// what it started when it takes longer than the request allows; calls
/// `waiting` as run_child_job() does. When lp names the job it took, asks
/// lpoptions, within a shorter bound, whether the job's queue is paused
/// (it is not, when lpoptions is missing or fails).
LpResult run_lp(const LpRequest& request, std::string_view sheet, const SignalWatch& signals,
                const std::function<void()>& waiting = {});

}  // namespace quorrinth
