// A program run for one job, as lp and cupsfilter are: started with the
// job on its standard input and its output to us, fed as it takes the
// job, and waited for within a bound while signals are heard.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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

// The wait status of a program that was reaped elsewhere.
inline constexpr int kStatusLost = -1;

// What became of it.
struct ChildEnd {
    bool started = false;   // false: `reason` says why it could not be started
    bool missing = false;   // it could not be, for there is no such program
    bool ended = false;     // it ended by itself, and `status` says how
    bool too_much = false;  // it was ended for more output than most_output
    int status = 0;         // its wait status, or kStatusLost
    bool took_all = false;  // it took the whole job
    std::string said;       // the end of what it said
    std::string output;     // its standard output, with most_output
    std::string reason;     // why it could not be started
    int signal = 0;         // a signal that ended the run while it worked
};

// Runs `job` with `input` on its standard input and waits for it to end;
// it and what it started are ended when it takes longer than the job
// allows (ended stays false), or makes too much. Once it has kept the run
// waiting for the job's `tell_wait_ms`, `waiting` is called, once, unless
// a signal has ended the run.
ChildEnd run_child_job(const ChildJob& job, std::string_view input, const SignalWatch& signals,
                       const std::function<void()>& waiting = {});

// The path of the executable `name` that a search of PATH finds, or "".
std::string find_on_path(const std::string& name);

}  // namespace quorrinth
