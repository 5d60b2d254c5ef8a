#include "posix/lp_job.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "posix/lp_replies.hpp"
#include "posix/text_page.hpp"

namespace quorrinth {

namespace {

// The Debian package of lp (and lpoptions).
constexpr std::string_view kLpPackage = "cups-client";

// lp's arguments for a job: a plain-text document, which line printers
// get as it is and printers with a driver through the spool's text filter,
// on the page of kTextPageOptions; without -s, lp prints the job's id.
// The destination comes from outside, so it is joined to its -d: apart, a
// name beginning with '-' could pass for an option with an lp that reads
// its command line loosely, and an empty one would make -d take the next
// argument (CUPS' lp reads both forms alike).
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

// How long lpoptions may take to report the queue's state, which only adds
// to the report of a sheet already sent.
constexpr int kMostStateWaitMs = 5000;
// What it may list: the options of one queue.
constexpr std::size_t kMostOptions = std::size_t{64} << 10;

// Whether the queue of the job that lp took is paused. The queue name comes
// from outside, so it is joined to its -p, as the destination is to -d.
bool queue_is_paused(const LpRequest& request, const std::string& said, const SignalWatch& signals, int& signal) {
    const std::string id = request_id(said);
    if (id.empty()) return false;
    const ChildJob lpoptions{{"lpoptions", "-p" + queue_of(id)},
                             std::min(request.bound_ms, kMostStateWaitMs),
                             request.grace_ms,
                             kMostOptions};
    const ChildEnd state = run_child_job(lpoptions, {}, signals);
    if (signal == 0) signal = state.signal();
    return state.succeeded() && queue_paused(state.output());
}

}  // namespace

LpResult run_lp(const LpRequest& request, std::string_view sheet, const SignalWatch& signals,
                const std::function<void()>& waiting) {
    ChildJob child{lp_arguments(request), request.bound_ms, request.grace_ms};
    child.tell_wait_ms = request.tell_wait_ms;
    const ChildEnd lp = run_child_job(child, sheet, signals, waiting);
    LpResult job;
    job.signal = lp.signal();
    switch (lp.way()) {
    case ChildEnd::Way::not_started:
    case ChildEnd::Way::not_found:
        job.reason = lp.reason();
        if (lp.way() == ChildEnd::Way::not_found && find_on_path("lp").empty()) {
            job.reason = with_package_advice(job.reason, kLpPackage);
        }
        break;
    case ChildEnd::Way::timed_out:
    case ChildEnd::Way::too_much:
        job.reason = lp.signal() != 0 ? "the run ended before lp had finished" : "the print spool did not answer";
        if (const std::string line = last_error_line(lp.said()); !line.empty()) job.reason += ": " + line;
        break;
    case ChildEnd::Way::unknown: job.reason = "how lp ended is not known"; break;
    case ChildEnd::Way::exited:
    case ChildEnd::Way::killed:
        if (lp.succeeded() && lp.took_all()) {
            const bool paused = job.signal == 0 && queue_is_paused(request, lp.said(), signals, job.signal);
            job.fate = paused ? LpResult::Fate::held : LpResult::Fate::queued;
        } else {
            job.reason = failure_reason(lp);
        }
        break;
    }
    if (lp.ended_by_itself()) job.said = lp.said();
    return job;
}

}  // namespace quorrinth
