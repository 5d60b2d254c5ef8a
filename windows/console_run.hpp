// The Windows console's parts of a run: the console set up and restored
// around it, its closing lines on stderr, and the window kept open at the
// end when it would close with them unread.
#pragma once

#include <string>
#include <vector>

#include "console/run_end.hpp"
#include "run/run.hpp"
#include "windows/console_host.hpp"
#include "windows/console_system.hpp"
#include "windows/standard_streams.hpp"

namespace quorrinth {

class ConsoleRun final : public RunHost {
public:
    ConsoleRun(ConsoleSystem& system, WindowsConsole& host, const StandardOutput& out)
        : system_(system), host_(host), out_(out) {}
    void start() override { host_.start(); }
    void start_ending(bool early) override;
    void restore(RunEnd& end, bool early) override;
    /// True: where the sheet went (the file by its full path) stands under
    /// the last screen, to be read before the window closes.
    bool reports_where_sheet_went() const override { return true; }
    const char* output_problem() const override { return out_.failed() ? "could not be written" : nullptr; }
    void finish(const RunEnd& end, const std::vector<std::string>& lines) override;

private:
    ConsoleSystem& system_;
    WindowsConsole& host_;
    const StandardOutput& out_;
};

/// Keeps a window that closes with the program (one Explorer made) open
/// until a key, so that the last screen and the sheet's notice can be read;
/// not when Ctrl-C, Ctrl-Break or the closing of the window ended the run.
void keep_window_open(ConsoleSystem& system, WindowsConsole& host, const RunEnd& end);

}  // namespace quorrinth
