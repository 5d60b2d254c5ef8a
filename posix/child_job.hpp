// Runs a program for one job, as lp and lpoptions are run: the job fed to
// its stdin as it reads, its output read back, and its end waited for
// within a bound while signals are watched.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorrinth {

// How a wait watches for signals: `fd` returns a descriptor that turns
// readable once a signal has come (-1 for none), and `take` acts on the
// signals that came and returns one that ends the run, or 0.
struct SignalWatch {
    std::function<int()> fd;
    std::function<int()> take;
};

// How long lp may take with a sheet's job in all, and how much longer it
// gets once a signal has ended the run, in milliseconds.
inline constexpr int kJobBoundMs = 30000;
inline constexpr int kJobGraceMs = 2000;

// What is run.
struct ChildJob {
    std::vector<std::string> argv;  // the program first: a name looked for on PATH, or a path
    int bound_ms = 0;               // how long it may take in all
    int grace_ms = 0;               // how much longer once a signal has ended the run
    // Above 0, its stdout is its product, kept whole in `output` up to this
    // many bytes, and only its stderr is what it says; at 0 both are what
    // it says.
    std::size_t most_output = 0;
    int tell_wait_ms = 0;  // how long it may keep the run waiting before `waiting` is called (0: never)
};

// What a program did while it ran: how much of the job it took, what it
// said and made, and a signal that ended the run meanwhile.
struct ChildWork {
    bool took_all = false;  // it took the whole job
    std::string said;       // the end of what it said
    std::string output;     // its stdout, with most_output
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

    /// It could not be started, for `reason`; `not_found` when exec said
    /// there is no such file.
    static ChildEnd not_started(std::string reason, bool not_found) {
        return {not_found ? Way::not_found : Way::not_started, 0, std::move(reason), {}};
    }
    /// It ended by itself; `wait_status` as waitpid(2) gives it.
    static ChildEnd reaped(int wait_status, ChildWork work);
    /// It ended, but another wait reaped it.
    static ChildEnd reaped_elsewhere(ChildWork work) { return {Way::unknown, 0, {}, std::move(work)}; }
    /// It was ended for taking too long, or for making too much.
    static ChildEnd timed_out(ChildWork work) { return {Way::timed_out, 0, {}, std::move(work)}; }
    static ChildEnd made_too_much(ChildWork work) { return {Way::too_much, 0, {}, std::move(work)}; }

    Way way() const { return way_; }
    /// Returns its exit status when it exited, the signal when one killed
    /// it, else 0.
    int code() const { return code_; }
    /// Whether it ended by itself (exited, killed, or reaped elsewhere).
    bool ended_by_itself() const { return way_ == Way::exited || way_ == Way::killed || way_ == Way::unknown; }
    /// Whether it exited with status 0.
    bool succeeded() const { return way_ == Way::exited && code_ == 0; }
    /// Returns why it could not be started; "" once it started.
    const std::string& reason() const { return reason_; }
    /// What it did; nothing when it did not start.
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

/// Runs `job` with `input` on its stdin and waits for it to end, ending it
/// and what it started when it takes longer than the job allows or makes
/// too much. Calls `waiting` once when it has kept the run waiting for the
/// job's `tell_wait_ms`, unless a signal has ended the run. Expects SIGPIPE
/// ignored and SIGCHLD at its default, as the host's signal bridge sets
/// them: a write to a program that went away fails, and its end is reaped.
ChildEnd run_child_job(const ChildJob& job, std::string_view input, const SignalWatch& signals,
                       const std::function<void()>& waiting = {});

/// Returns the path of the executable `name` that a search of PATH finds,
/// or "".
std::string find_on_path(const std::string& name);

}  // namespace quorrinth
