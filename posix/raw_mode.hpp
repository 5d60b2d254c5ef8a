// Raw mode for reading the run's keys one by one: set by begin(), and the
// terminal's modes restored by leave() and the destructor, however the run
// ends. (A fault that ends the program at once restores them through the
// signal bridge.)
#pragma once

#include <termios.h>

#include "posix/terminal_system.hpp"

namespace quorrinth {

/// Whether a terminal in `modes` turns a line feed into CR LF on output
/// (raw mode leaves output processing as it was).
inline bool line_feed_returns(const termios& modes) {
    return (modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0;
}

class RawMode {
public:
    explicit RawMode(TerminalSystem& system) : system_(system) {}
    ~RawMode() { leave(); }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    /// Saves the modes of the terminal `fd` and makes them raw; returns
    /// false, changing nothing, when they cannot be read.
    bool begin(int fd);
    /// Makes the modes raw again after leave() (on a resume after a stop:
    /// the shell may have changed them meanwhile).
    void enter();
    /// Restores the saved modes and drops the keys that the run did not read.
    void leave();

    /// Returns the saved modes (valid once begin() succeeded).
    const termios& found() const { return found_; }

private:
    TerminalSystem& system_;
    int fd_ = -1;
    bool kept_ = false;  // found_ holds the saved modes
    bool on_ = false;    // raw now
    termios found_{};
};

}  // namespace quorrinth
