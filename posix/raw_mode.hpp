// The terminal's modes while the run reads its keys one by one: raw from
// begin() on, and as they were found again after leave() and at the
// guard's end, however the run ends. (A fault that ends the program at
// once gives them back through the signal bridge.)
#pragma once

#include <termios.h>

#include "posix/terminal_system.hpp"

namespace quorrinth {

// A terminal in `modes` turns a line feed into a return and a line feed
// on output (raw mode leaves output as it was).
inline bool line_feed_returns(const termios& modes) {
    return (modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0;
}

class RawMode {
public:
    explicit RawMode(TerminalSystem& system) : system_(system) {}
    ~RawMode() { leave(); }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    // Keeps the modes of the terminal `fd` as found and makes them raw.
    // False when they cannot be read (then nothing changes).
    bool begin(int fd);
    // Raw again, after leave() (a stop and a resume; the shell may have
    // changed the modes meanwhile).
    void enter();
    // The modes as found; keys that the run did not take are dropped.
    void leave();

    // The modes as found, to give back (valid once begin() succeeded).
    const termios& found() const { return found_; }

private:
    TerminalSystem& system_;
    int fd_ = -1;
    bool kept_ = false;  // the modes found are in found_
    bool on_ = false;    // raw now
    termios found_{};
};

}  // namespace quorrinth
