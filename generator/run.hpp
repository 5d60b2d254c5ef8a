// One whole run as every host's main has it: the steps, then the end of
// the run, the same on every platform; the host plugs in its own parts.
#pragma once

#include <string_view>

#include "console/run_end.hpp"
#include "generator/context.hpp"

namespace quorrinth {

// What a host does at the points of a run that differ between platforms.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Before the title screen: the platform set up for the run.
    virtual void start() {}
    // After the last step: a signal (or Ctrl-C) that came while the sheet
    // printed ends the run now that the sheet is safe, by throwing RunEnd.
    virtual void after_steps() {}
    // The steps are over: the last screen, the platform given back and the
    // lines on standard error follow, and nothing else. A host may keep what
    // goes to its console from here on, to send it at once before it exits.
    virtual void ending() {}
    // Gives the platform back as it was found, after the last screen has
    // been shown; `early` when the run did not reach its end. May change
    // how the run ends (a signal that came meanwhile).
    virtual void restore(RunEnd& end, bool early) = 0;
    // One line (or lines) on standard error; the host ends the line.
    virtual void error_line(std::string_view text) = 0;
    // Whether a screen showed the run, and so the notice of where the sheet
    // went.
    virtual bool has_display() const = 0;
    // Whether the line on where the sheet went goes to standard error even
    // when a screen showed the notice.
    virtual bool report_sheet_always() const { return false; }
    // What went wrong with standard output ("was closed", "could not be
    // written"), or nullptr when nothing did.
    virtual const char* output_problem() const { return nullptr; }
    // Last, once everything is told: where a host sends what it kept, and
    // waits before it exits.
    virtual void before_exit(const RunEnd& /*end*/) {}
    // A run that a signal ended: the host ends by that signal, now that the
    // platform is given back. Returns only where it cannot.
    virtual void end_by_signal(int /*signal*/) {}
};

// Starts the host, runs every step on `c`, shows the last screen, gives the
// platform back, tells standard error why the run ended early, where the
// sheet went and what went wrong with standard output, and returns the
// exit status (or ends by the signal that ended the run).
int run(Context& c, RunHost& host);

}  // namespace quorrinth
