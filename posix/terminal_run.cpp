/*
 * Ends a run in order: start_ending begins keeping the terminal's bytes, restore adds its own and
 * merges a late signal into the end, and finish adds the lines, flushes and raises the signal.
 */
#include "posix/terminal_run.hpp"

#include <unistd.h>

#include <csignal>
#include <cstddef>

namespace quorrinth {

void TerminalRun::start_ending(bool early) {
    terminal_.start_keeping();
    if (!early) terminal_.end_if_interrupted();
}

void TerminalRun::restore(RunEnd& end, bool early) {
    const auto late = terminal_.restore(early);
    // A late signal replaces any other way of ending but keeps its message; an end already by
    // signal keeps its own signal.
    if (late && end.way() != RunEnd::Way::interrupted) end = RunEnd::by_signal(late->signal(), end.message());
}

const char* TerminalRun::output_problem() const {
    if (stdout_closed_) return "was closed";
    return out_.failed() ? "could not be written" : nullptr;
}

void TerminalRun::finish(const RunEnd& end, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) error_line(line);
    terminal_.flush();
    if (end.way() == RunEnd::Way::interrupted) end_by_signal(end.signal());
}

void TerminalRun::error_line(std::string line) {
    if (line.empty() || line.back() != '\n') line += '\n';
    if (terminal_.keeping() && terminal_.is_this_terminal(STDERR_FILENO)) {
        terminal_.keep_line(line);
        return;
    }
    terminal_.flush();  // the terminal's bytes first: another program may show this line on it
    std::size_t done = 0;
    (void)write_all(system_, STDERR_FILENO, line, done);
}

void TerminalRun::end_by_signal(int sig) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    (void)system_.set_signal(sig, SIG_DFL, 0);
    // Unblocked once the default action is back, as a blocked signal would only stay pending when
    // raised.
    system_.mask_signals(SIG_UNBLOCK, only);
    system_.raise(sig);
}

}  // namespace quorrinth
