// The bridge from signal handlers to the run: a handler only writes its
// signal to a self-pipe that every wait of the run watches, and the run
// reads it there and acts. A fault in the program cannot wait: its handler
// restores the terminal at once (its modes, and the bytes set for it) and
// lets the fault take its course. Handlers are set, signals blocked and a
// stop raised through the TerminalSystem; the handlers and the pipe make
// their own system calls.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

#include "posix/terminal_system.hpp"

namespace quorrinth {

class SignalBridge {
public:
    explicit SignalBridge(TerminalSystem& system) : system_(system) {}
    ~SignalBridge() { stop_catching(); }
    SignalBridge(const SignalBridge&) = delete;
    SignalBridge& operator=(const SignalBridge&) = delete;

    /// Catches the signals from outside that end a run (those ignored when
    /// the program started stay ignored), SIGTSTP, SIGCONT and SIGWINCH;
    /// ignores SIGPIPE and SIGXFSZ, so that the write fails instead; and
    /// sets SIGCHLD to its default, so that child jobs can be reaped.
    void start();
    /// From here on, a fault writes the bytes of set_fault_bytes() to the
    /// terminal `fd` and restores its modes `found` (unless null) before it
    /// ends the program.
    void catch_faults(int fd, const termios* found);
    /// Sets what the fault path writes; kept up to date as the screen
    /// changes.
    static void set_fault_bytes(std::string_view bytes);
    /// Disarms the fault path, blocks every caught signal (one call for
    /// all), reads those that came meanwhile and closes the pipe. Returns
    /// the first of them that ends a run, or 0.
    int stop_catching();
    /// Makes the fault path do nothing from here on.
    static void disarm_faults();

    /// Returns the descriptor that turns readable when a signal has come;
    /// -1 before start().
    static int fd();
    /// Whether a signal has come since the last call (no system call).
    static bool came();
    /// Reads up to `n` signals that came, a byte each; returns 0 when none
    /// is left. Without the pipe, reads the one that a handler kept instead.
    static ssize_t read(unsigned char* sigs, std::size_t n);

    /// Whether the run handles `sig` and goes on (SIGTSTP, SIGCONT,
    /// SIGWINCH); every other signal caught ends the run.
    static bool answered(int sig);
    /// Stops the process as Ctrl-Z would, and returns once it is continued.
    void stop_until_continued();

private:
    TerminalSystem& system_;
    sigset_t caught_{};  // signals whose handlers are ours
    bool started_ = false;
};

}  // namespace quorrinth
