// How a run ended, the same on every host; each host's main maps it to its
// platform's exit status. Thrown to end a run early.
#pragma once

#include <string>
#include <utility>

namespace quorrinth {

class RunEnd {
public:
    enum class Way {
        finished,            // the sheet went where it was sent, or the command line was answered
        kept_sheet,          // the sheet was kept in a file instead of going where it was sent
        failed,              // the run could not go on, or the sheet was lost
        interrupted,         // a signal ended it (on Windows: Ctrl-C, Ctrl-Break, the window closed)
        wrong_command_line,  // the command line was refused
    };

    static RunEnd finished() { return {Way::finished, {}, 0}; }
    static RunEnd kept_sheet() { return {Way::kept_sheet, {}, 0}; }
    /// `message`, when there is one, is the line for stderr that says why.
    static RunEnd failure(std::string message = {}) { return {Way::failed, std::move(message), 0}; }
    /// Ended by the signal `signal` (above 0); `message` as for failure().
    static RunEnd by_signal(int signal, std::string message = {}) {
        return {Way::interrupted, std::move(message), signal};
    }
    static RunEnd wrong_command_line() { return {Way::wrong_command_line, {}, 0}; }

    Way way() const { return way_; }
    /// The line for stderr that says why the run ended, or "".
    const std::string& message() const { return message_; }
    /// The signal that ended the run; 0 unless it was interrupted.
    int signal() const { return signal_; }

    bool operator==(const RunEnd&) const = default;

private:
    RunEnd(Way way, std::string message, int signal) : way_(way), message_(std::move(message)), signal_(signal) {}

    Way way_;
    std::string message_;
    int signal_;
};

}  // namespace quorrinth
