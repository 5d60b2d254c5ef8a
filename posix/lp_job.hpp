// One print job through lp: lp started with the sheet on its standard
// input and its standard output and error to us, fed as it takes the
// sheet, and waited for within a bound while signals are heard; then the
// state of the queue that took it, from lpoptions.
#pragma once

#include <string>
#include <string_view>

#include "posix/child_job.hpp"

namespace quorrinth {

// What became of one job.
struct LpResult {
    bool printed = false;  // lp took the whole sheet and ended well
    bool paused = false;   // and the queue that took it is paused: it prints once resumed
    std::string said;      // the end of what lp said, its reply
    std::string reason;    // why not, when not printed
    int signal = 0;        // a signal that ended the run while lp worked
};

// What lp is asked to do.
struct LpRequest {
    std::string destination;  // the queue, or the spool's default when empty
    std::string title;        // the job's title, in ASCII
    int bound_ms = 0;         // how long lp may take in all
    int grace_ms = 0;         // how much longer once a signal has ended the run
    int tell_wait_ms = 0;     // how long lp keeps the run waiting before `waiting` is told (0: never)
};

// Hands `sheet` to lp as one job and waits for lp to end; lp and what it
// started are ended when it takes longer than the request allows. Once lp
// has kept the run waiting for the request's `tell_wait_ms`, `waiting` is
// called, once, unless a signal has ended the run. When lp names the job
// it took, lpoptions is asked whether its queue is paused, within a
// shorter bound; an lpoptions that is not there or fails says it is not.
LpResult run_lp(const LpRequest& request, std::string_view sheet, const SignalWatch& signals,
                const std::function<void()>& waiting = {});

}  // namespace quorrinth
