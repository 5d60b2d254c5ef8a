// One whole run as every host's main runs it: the steps, then the end of
// the run, the same on every platform, with the host's own parts plugged in.
#pragma once

#include <string>
#include <vector>

#include "character/context.hpp"
#include "console/run_end.hpp"

namespace quorrinth {

// The parts of a run that differ between platforms, in the order run()
// calls them, each once at most.
class RunHost {
public:
    virtual ~RunHost() = default;
    /// 1. Sets the platform up for the run, before the title screen.
    virtual void start() {}
    /// 2. Called once the steps are over, all of them or `early` (a RunEnd
    ///    stopped them). After a whole run, throws RunEnd for a signal (or
    ///    Ctrl-C) that came while the sheet printed, now that the sheet is
    ///    safe. The last screen is shown next; a host may keep what goes to
    ///    its console from here on and send it in one write in finish().
    virtual void start_ending(bool /*early*/) {}
    /// 3. Restores the platform as it was found, once the last screen is
    ///    shown; `early` when the run did not reach its end. May change
    ///    `end` for a signal (or Ctrl-C) that came meanwhile.
    virtual void restore(RunEnd& /*end*/, bool /*early*/) {}
    /// 4. Whether stderr gets the line that says where the sheet went
    ///    (PrintOutcome::report()): true where no screen showed the notice,
    ///    or where the line stays in view after the restore (a terminal's
    ///    scrollback).
    virtual bool reports_where_sheet_went() const = 0;
    /// 5. Returns what went wrong with stdout ("was closed", "could not be
    ///    written"), or nullptr when nothing did.
    virtual const char* output_problem() const { return nullptr; }
    /// 6. Last: writes `lines` to stderr, where it has one, in order (why
    ///    the run ended early, where the sheet went, what went wrong with
    ///    stdout), ending each line itself, and ends the run as `end` says.
    ///    A host that ends by the signal that interrupted the run does not
    ///    return.
    virtual void finish(const RunEnd& end, const std::vector<std::string>& lines) = 0;
};

/// Runs every step on `c` between the host's start() and restore(), shows
/// the last screen, has the host write to stderr why the run ended early,
/// where the sheet went and what went wrong with stdout, and returns how
/// the run ended (unless the host ends by the signal that ended it). A
/// whole run fails when stdout had a problem, and ends as kept_sheet when
/// the sheet was kept in a file instead of going where it was sent.
RunEnd run(Context& c, RunHost& host);

}  // namespace quorrinth
