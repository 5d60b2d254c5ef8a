// A program run for one job, as lp and cupsfilter are: started with the
// job on its standard input and its output to us, fed as it takes the
// job, and waited for within a bound while signals are heard.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorrinth {

// How the wait for a program hears of signals: `fd` gives a descriptor
// that turns readable once a signal has come (-1 for none), and `take`
// deals with the signals that came and returns one that ends the run, or 0.
struct SignalWatch {
    std::function<int()> fd;
    std::function<int()> take;
};

// How long the program of a sheet's job (lp, cupsfilter) may take in all,
// and how much longer it gets once a signal has ended the run, in
// milliseconds.
inline constexpr int kJobBoundMs = 30000;
inline constexpr int kJobGraceMs = 2000;

// What is run.
struct ChildJob {
    std::vector<std::string> argv;  // the program first: a name looked for on PATH, or a path
    int bound_ms = 0;               // how long it may take in all
    int grace_ms = 0;               // how much longer once a signal has ended the run
    // Above 0: its standard output is its product, kept whole in `output`
    // up to this many bytes, and only its standard error is what it says.
    // At 0 both are what it says.
    std::size_t most_output = 0;
    int tell_wait_ms = 0;  // how long it keeps the run waiting before the wait is told (0: never)
};

// What a program did while it ran: how much of the job it took, what it
// said and made, and a signal that ended the run meanwhile.
struct ChildWork {
    bool took_all = false;  // it took the whole job
    std::string said;       // the end of what it said
    std::string output;     // its standard output, with most_output
    int signal = 0;         // a signal that ended the run while it worked, or 0
};

// How the program ended, with its exit status or signal, and what it did.
class ChildEnd {
public:
    enum class Way {
        not_started,  // it could not be started: reason() says why
        not_found,    // nor could it, for exec found no such file (it, or its interpreter)
        exited,       // it ended by itself: code() is its exit status
        killed,       // a signal ended it: code() is the signal
        unknown,      // it ended, but was reaped elsewhere: how is not known
        timed_out,    // it took longer than the job allows, and was ended
        too_much,     // it made more output than most_output, and was ended
    };

    // It could not be started, for `reason`; `not_found` when exec said
    // there is no such file.
    static ChildEnd not_started(std::string reason, bool not_found) {
        return {not_found ? Way::not_found : Way::not_started, 0, std::move(reason), {}};
    }
    // It ended by itself; `wait_status` as waitpid(2) gives it.
    static ChildEnd reaped(int wait_status, ChildWork work);
    // It ended, but another wait reaped it.
    static ChildEnd reaped_elsewhere(ChildWork work) { return {Way::unknown, 0, {}, std::move(work)}; }
    // It was ended for taking too long, or for making too much.
    static ChildEnd timed_out(ChildWork work) { return {Way::timed_out, 0, {}, std::move(work)}; }
    static ChildEnd made_too_much(ChildWork work) { return {Way::too_much, 0, {}, std::move(work)}; }

    Way way() const { return way_; }
    // Its exit status when it exited, the signal when one killed it; else 0.
    int code() const { return code_; }
    // Whether it ended by itself (exited, killed, or reaped elsewhere).
    bool ended_by_itself() const { return way_ == Way::exited || way_ == Way::killed || way_ == Way::unknown; }
    // Whether it exited with status 0.
    bool succeeded() const { return way_ == Way::exited && code_ == 0; }
    // Why it could not be started; "" once it started.
    const std::string& reason() const { return reason_; }
    // What it did; nothing when it did not start.
    bool took_all() const { return work_.took_all; }
    const std::string& said() const { return work_.said; }
    const std::string& output() const { return work_.output; }
    int signal() const { return work_.signal; }

private:
    ChildEnd(Way way, int code, std::string reason, ChildWork work)
        : way_(way), code_(code), reason_(std::move(reason)), work_(std::move(work)) {}

    Way way_;
    int code_;
    std::string reason_;
    ChildWork work_;
};

// Runs `job` with `input` on its standard input and waits for it to end;
// it and what it started are ended when it takes longer than the job
// allows, or makes too much. Once it has kept the run waiting for the
// job's `tell_wait_ms`, `waiting` is called, once, unless a signal has
// ended the run. The process ignores SIGPIPE and leaves SIGCHLD at its
// default (the host's signal bridge sets them): a program that goes away
// fails the write instead, and its end is there to be waited for.
ChildEnd run_child_job(const ChildJob& job, std::string_view input, const SignalWatch& signals,
                       const std::function<void()>& waiting = {});

// The path of the executable `name` that a search of PATH finds, or "".
std::string find_on_path(const std::string& name);

}  // namespace quorrinth
