// Stdout when it is not the terminal. A reader that does not keep up holds
// the run, but a signal still ends it: the wait for room polls beside the
// signal pipe, and each write after it is at most what a pipe with room
// takes without blocking (PIPE_BUF).
#pragma once

#include <string_view>

#include "console/display.hpp"
#include "posix/terminal.hpp"
#include "posix/terminal_system.hpp"

namespace quorrinth {

class StandardOutput final : public Output {
public:
    StandardOutput(Terminal& terminal, TerminalSystem& system) : terminal_(terminal), system_(system) {}
    /// Writes `text`; throws RunEnd when a signal that ends the run comes
    /// meanwhile.
    void write(std::string_view text) override;
    /// Whether a write failed: what did not go is lost.
    bool failed() const { return failed_; }

private:
    Terminal& terminal_;
    TerminalSystem& system_;
    bool failed_ = false;
};

}  // namespace quorrinth
