// The bridge from signal handlers to the run. A handler only notes its
// signal in a pipe (the self-pipe) that every wait of the run watches; the
// run takes the signals from there and acts. A fault in the program
// itself cannot wait: its handler gives the terminal back there and then
// (the modes and the bytes it was given), and the fault takes its course.
// The handlers are set, held back and a stop raised through the
// TerminalSystem; the handlers and the pipe themselves make their own
// system calls.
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

    // Catches the signals from outside that end a run (those ignored when
    // the program started stay ignored), a stop, a resume and a resize,
    // and ignores a broken pipe and a file grown too large (the write
    // fails instead).
    void start();
    // From here on a fault writes the bytes of set_fault_bytes() on the
    // terminal `fd` and gives it the modes `found` (unless null) before it
    // ends the program.
    void catch_faults(int fd, const termios* found);
    // What the fault path writes, kept up to date as the screen changes.
    static void set_fault_bytes(std::string_view bytes);
    // Stops catching: holds back every signal caught (one call for all),
    // reads those that came meanwhile and closes the pipe; the fault path
    // is disarmed first. Returns the first of them that ends a run, or 0.
    int stop_catching();
    // The fault path does nothing from here on.
    static void disarm_faults();

    // Turns readable when a signal has come; -1 before start().
    static int fd();
    // Whether a signal has come since the last call (no system call).
    static bool came();
    // Reads up to `n` signals that came, each a byte; 0 when none is left.
    // Without the pipe, the one that a handler kept instead.
    static ssize_t read(unsigned char* sigs, std::size_t n);

    // The signals that the run answers and goes on after: a stop, a
    // resume, a resize. Every other one that is caught ends the run.
    static bool answered(int sig);
    // Stops the program here as Ctrl-Z would have, until it is continued.
    void stop_until_continued();

private:
    TerminalSystem& system_;
    sigset_t caught_{};  // signals whose handlers are ours
    bool started_ = false;
};

}  // namespace quorrinth
