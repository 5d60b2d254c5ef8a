/*
 * Lets Ctrl-C override how a run ends, then writes the closing lines to stderr and may hold the
 * window open.
 */
#include "windows/console_run.hpp"

namespace quorrinth {

void ConsoleRun::start_ending(bool early) {
    if (!early) host_.end_if_interrupted();
}

void ConsoleRun::restore(RunEnd& end, bool early) {
    const auto late = host_.restore(early);
    // An interrupt noticed only now replaces the way the run ended but keeps its message.
    if (late && end.way() != RunEnd::Way::interrupted) end = RunEnd::by_signal(late->signal(), end.message());
}

void ConsoleRun::finish(const RunEnd& end, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) write_error_line(system_, line);
    keep_window_open(system_, host_, end);
}

void keep_window_open(ConsoleSystem& system, WindowsConsole& host, const RunEnd& end) {
    if (end.way() != RunEnd::Way::interrupted && system.closes_at_exit()) host.wait_for_key_to_close();
}

}  // namespace quorrinth
