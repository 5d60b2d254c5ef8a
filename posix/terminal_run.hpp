// The terminal host's parts of a run: the terminal set up at the start,
// the end of the run kept to reach the terminal in one write, the terminal
// restored, the lines for stderr and, last, the signal that ended the run.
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
    /// `stdout_closed`: stdout was closed when the program started.
    TerminalRun(Terminal& terminal, TerminalSystem& system, const StandardOutput& out, bool stdout_closed)
        : terminal_(terminal), system_(system), out_(out), stdout_closed_(stdout_closed) {}

    void start() override { terminal_.start(); }
    /// Keeps from here on the last screen, the restore and the closing lines
    /// meant for the terminal, to go in one write in finish(); ends a whole
    /// run here for a signal that came while its sheet printed.
    void start_ending(bool early) override;
    void restore(RunEnd& end, bool early) override;
    /// True: where the sheet went (the queue and job, or the file) stays in
    /// the scrollback once the terminal is restored.
    bool reports_where_sheet_went() const override { return true; }
    const char* output_problem() const override;
    /// Writes the lines, then what is kept, then raises the signal that
    /// ended the run, which does not return.
    void finish(const RunEnd& end, const std::vector<std::string>& lines) override;

private:
    // Writes a line to stderr, kept with the terminal's bytes when stderr
    // is the same terminal.
    void error_line(std::string line);
    // Ends the process as the signal would have, now that all is restored.
    void end_by_signal(int sig);

    Terminal& terminal_;
    TerminalSystem& system_;
    const StandardOutput& out_;
    bool stdout_closed_;
};

}  // namespace quorrinth
