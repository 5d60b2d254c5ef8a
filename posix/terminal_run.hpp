// The terminal's parts of a run: the terminal set up at the start, the
// end of the run kept to reach it in one write, the terminal restored,
// the lines for standard error and, last, the signal that ended the run.
#pragma once

#include <string>
#include <vector>

#include "console/run_end.hpp"
#include "posix/standard_output.hpp"
#include "posix/terminal.hpp"
#include "posix/terminal_system.hpp"
#include "run/run.hpp"

namespace quorrinth {

class TerminalRun final : public RunHost {
public:
    // `stdout_closed`: standard output was closed when the program started.
    TerminalRun(Terminal& terminal, TerminalSystem& system, const StandardOutput& out, bool stdout_closed)
        : terminal_(terminal), system_(system), out_(out), stdout_closed_(stdout_closed) {}

    void start() override { terminal_.start(); }
    // From here on the last screen, the terminal given back and the
    // closing lines that go to it are kept, to go in one write by finish();
    // a signal that came while a whole run's sheet printed ends it here.
    void start_ending(bool early) override;
    void restore(RunEnd& end, bool early) override;
    // Where the sheet went, the queue and job or the file, stays in the
    // scrollback once the terminal is given back.
    bool reports_where_sheet_went() const override { return true; }
    const char* output_problem() const override;
    // The lines, then what is kept, then the signal that ended the run,
    // which does not return.
    void finish(const RunEnd& end, const std::vector<std::string>& lines) override;

private:
    // A line on standard error, kept with the terminal's bytes when it goes
    // to the same terminal.
    void error_line(std::string line);
    // The end the signal would have made, now that all is given back.
    void end_by_signal(int sig);

    Terminal& terminal_;
    TerminalSystem& system_;
    const StandardOutput& out_;
    bool stdout_closed_;
};

}  // namespace quorrinth
