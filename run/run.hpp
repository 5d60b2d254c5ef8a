// One whole run as every host's main has it: the steps, then the end of
// the run, the same on every platform; the host plugs in its own parts.
#pragma once

#include <string>
#include <vector>

#include "character/context.hpp"
#include "console/run_end.hpp"

namespace quorrinth {

// What a host does at the points of a run that differ between platforms,
// in the order run() calls them, each once at most.
class RunHost {
public:
    virtual ~RunHost() = default;
    // 1. Before the title screen: the platform set up for the run.
    virtual void start() {}
    // 2. The steps are over, all of them or `early` (a RunEnd stopped
    //    them), and the end of the run starts. After a whole run, a signal
    //    (or Ctrl-C) that came while the sheet printed ends it here, now
    //    that the sheet is safe: the host throws RunEnd. The last screen is
    //    shown next; a host may keep what goes to its console from here on,
    //    to send it at once in finish().
    virtual void start_ending(bool /*early*/) {}
    // 3. The last screen has been shown: the platform given back as it was
    //    found; `early` when the run did not reach its end. May change how
    //    the run ends (a signal or Ctrl-C that came meanwhile).
    virtual void restore(RunEnd& /*end*/, bool /*early*/) {}
    // 4. Whether standard error gets the line that says where the sheet
    //    went (PrintOutcome::report()): where no screen showed the notice, or
    //    where the screen is given back with the platform.
    virtual bool reports_where_sheet_went() const = 0;
    // 5. What went wrong with standard output ("was closed", "could not be
    //    written"), or nullptr when nothing did.
    virtual const char* output_problem() const { return nullptr; }
    // 6. Last: the lines for standard error, in order (why the run ended
    //    early, where the sheet went, what went wrong with standard
    //    output), each to be ended by the host, and how the run ends.
    //    Where a host ends by the signal that interrupted the run, run()
    //    does not return.
    virtual void finish(const RunEnd& end, const std::vector<std::string>& lines) = 0;
};

// Starts the host, runs every step on `c`, shows the last screen, gives the
// platform back, tells standard error why the run ended early, where the
// sheet went and what went wrong with standard output, and returns how
// the run ended (or ends by the signal that ended it): a whole run with a
// problem with standard output failed; one whose sheet was kept in a file
// instead of going where it was sent ends so, for a script to tell.
RunEnd run(Context& c, RunHost& host);

}  // namespace quorrinth
