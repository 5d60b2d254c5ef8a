// Writes to the terminal without ever letting a terminal that has stopped
// taking output hold the run: the descriptor does not block, and the wait
// for room polls beside the signal pipe.
#pragma once

#include <string_view>

#include "posix/terminal_system.hpp"

namespace quorrinth {

class TerminalWriter {
public:
    /// `fd` is the terminal, opened not to block (-1: there is none, and
    /// every send succeeds); `signal_fd` returns a descriptor that turns
    /// readable when a signal comes.
    TerminalWriter(TerminalSystem& system, int fd, int (*signal_fd)())
        : system_(system), fd_(fd), signal_fd_(signal_fd) {}

    /// Writes `bytes`. With `wait`, waits for a terminal that does not take
    /// them at once, but only until a signal comes, since it may end the
    /// run: the rest is then dropped. Returns whether all of them went.
    bool send(std::string_view bytes, bool wait) const;

private:
    TerminalSystem& system_;
    int fd_;
    int (*signal_fd_)();
};

}  // namespace quorrinth
