#include "posix/lp_job.hpp"

#include <sys/wait.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "posix/lp_replies.hpp"
#include "posix/text_page.hpp"

namespace quorrinth {

namespace {

// The Debian package of lp (and lpoptions).
constexpr std::string_view kLpPackage = "cups-client";

// lp's arguments for a job. A plain-text document: line printers get the
// bytes as they are, and printers with a driver get them converted by the
// spool's own text filter, on the page of kTextPageOptions. Without -s,
// lp says the job's id. The destination comes from outside, so it is
// joined to its -d: as an argument of its own, a name that begins with '-'
// could be taken for an option by an lp that reads its command line
// loosely, and an empty one would make -d take the next argument; joined,
// it is only ever the destination (CUPS' lp reads both forms alike).
std::vector<std::string> lp_arguments(const LpRequest& request) {
    std::vector<std::string> args = {"lp"};
    if (!request.destination.empty()) args.push_back("-d" + request.destination);
    for (const char* a : {"-t", request.title.c_str(), "-o", "document-format=text/plain"}) args.emplace_back(a);
    for (const char* option : kTextPageOptions) {
        args.emplace_back("-o");
        args.emplace_back(option);
    }
    return args;
}

// How long lpoptions may take to say the queue's state, which only adds
// to the report of a sheet already sent.
constexpr int kMostStateWaitMs = 5000;
// What it may list: the options of one queue.
constexpr std::size_t kMostOptions = std::size_t{64} << 10;

// Whether the queue of the job that lp took is paused. The queue comes
// from outside, so it is joined to its -p, as the destination is to -d.
bool queue_is_paused(const LpRequest& request, const std::string& said, const SignalWatch& signals, int& signal) {
    const std::string id = request_id(said);
    if (id.empty()) return false;
    const ChildJob lpoptions{{"lpoptions", "-p" + queue_of(id)},
                             std::min(request.bound_ms, kMostStateWaitMs),
                             request.grace_ms,
                             kMostOptions};
    const ChildEnd state = run_child_job(lpoptions, {}, signals);
    if (signal == 0) signal = state.signal;
    return state.ended && state.status != kStatusLost && WIFEXITED(state.status) && WEXITSTATUS(state.status) == 0 &&
           queue_paused(state.output);
}

}  // namespace

LpResult run_lp(const LpRequest& request, std::string_view sheet, const SignalWatch& signals,
                const std::function<void()>& waiting) {
    ChildJob child{lp_arguments(request), request.bound_ms, request.grace_ms};
    child.tell_wait_ms = request.tell_wait_ms;
    const ChildEnd lp = run_child_job(child, sheet, signals, waiting);
    LpResult job;
    job.signal = lp.signal;
    if (!lp.started) {
        job.reason = lp.reason;
        if (lp.missing && find_on_path("lp").empty()) job.reason = with_package_advice(job.reason, kLpPackage);
    } else if (!lp.ended) {
        job.reason = lp.signal != 0 ? "the run ended before lp had finished" : "the print spool did not answer";
        if (const std::string line = last_error_line(lp.said); !line.empty()) job.reason += ": " + line;
    } else if (lp.status == kStatusLost) {
        job.reason = "how lp ended is not known";
    } else if (WIFEXITED(lp.status) && WEXITSTATUS(lp.status) == 0 && lp.took_all) {
        job.printed = true;
        job.paused = job.signal == 0 && queue_is_paused(request, lp.said, signals, job.signal);
    } else {
        job.reason = failure_reason(lp.status, lp.took_all, lp.said);
    }
    if (lp.ended) job.said = lp.said;
    return job;
}

}  // namespace quorrinth
