// The system calls that the terminal host makes: the controlling
// terminal's modes, size, input and output, and the signals that the run
// catches, blocks and raises. RealTerminalSystem passes each one to the
// system; the tests put a scripted terminal in its place.
#pragma once

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

#include "posix/write_all.hpp"

namespace quorrinth {

// What a signal does: SIG_DFL, SIG_IGN or a handler.
using SignalHandler = void (*)(int);

class TerminalSystem {
public:
    virtual ~TerminalSystem() = default;

    /// Opens the controlling terminal (/dev/tty) to read and write without
    /// blocking; returns -1 when the process has none.
    virtual int open_terminal() = 0;
    virtual void close(int fd) = 0;
    /// Returns the session that `fd` is the controlling terminal of, or -1
    /// when it is none's (tcgetsid).
    virtual pid_t session_of(int fd) = 0;
    /// Whether `fd` leads to another program: a pipe or a socket.
    virtual bool is_pipe_or_socket(int fd) = 0;

    /// Reads the modes of the terminal `fd`; false when it has none.
    virtual bool get_modes(int fd, termios& modes) = 0;
    /// Sets them at once, without waiting for output to drain; false when
    /// they were not set.
    virtual bool set_modes(int fd, const termios& modes) = 0;
    /// Drops what was typed and not read.
    virtual void drop_input(int fd) = 0;
    /// Reads the window's size; false when the terminal does not tell it.
    virtual bool window_size(int fd, winsize& size) = 0;

    /// As poll(2), read(2) and write(2): -1 with errno on failure.
    virtual int poll(pollfd* fds, nfds_t count, int timeout_ms) = 0;
    virtual ssize_t read(int fd, void* bytes, std::size_t count) = 0;
    virtual ssize_t write(int fd, const void* bytes, std::size_t count) = 0;

    /// Makes `handler` what `sig` does, with the sigaction `flags`, no
    /// signal held back while it runs; returns what it did before, or
    /// SIG_ERR when it cannot be changed.
    virtual SignalHandler set_signal(int sig, SignalHandler handler, int flags) = 0;
    /// As sigprocmask(2): `how` is SIG_BLOCK or SIG_UNBLOCK.
    virtual void mask_signals(int how, const sigset_t& sigs) = 0;
    /// Sends `sig` to the program itself; returns once it is handled (a
    /// stop: once the program is continued).
    virtual void raise(int sig) = 0;
};

// The system's own calls.
class RealTerminalSystem final : public TerminalSystem {
public:
    int open_terminal() override;
    void close(int fd) override;
    pid_t session_of(int fd) override;
    bool is_pipe_or_socket(int fd) override;
    bool get_modes(int fd, termios& modes) override;
    bool set_modes(int fd, const termios& modes) override;
    void drop_input(int fd) override;
    bool window_size(int fd, winsize& size) override;
    int poll(pollfd* fds, nfds_t count, int timeout_ms) override;
    ssize_t read(int fd, void* bytes, std::size_t count) override;
    ssize_t write(int fd, const void* bytes, std::size_t count) override;
    SignalHandler set_signal(int sig, SignalHandler handler, int flags) override;
    void mask_signals(int how, const sigset_t& sigs) override;
    void raise(int sig) override;
};

/// write_all(), each write made through `system`.
bool write_all(TerminalSystem& system, int fd, std::string_view bytes, std::size_t& done,
               const WaitForRoom& wait_for_room = {});

}  // namespace quorrinth
