#include "posix/signal_bridge.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "posix/pipe.hpp"

namespace quorrinth {

namespace {

// The only state outside the run's objects, as signal handlers require it:
// the pipe, and what the fault path restores.
int g_signal_pipe[2] = {-1, -1};
volatile sig_atomic_t g_signals_waiting = 0;  // set by a handler before it writes
// Without the pipe (no descriptor was left for it), a handler keeps its
// signal here, never replacing one that ends the run; the waits, which the
// signal interrupts, take it.
volatile sig_atomic_t g_unpiped = 0;
int g_restore_fd = -1;
termios g_restore_termios{};
volatile sig_atomic_t g_restore_modes = 0;
volatile sig_atomic_t g_restore_armed = 0;

// What the fault path writes: the colours and cursor reset, the cursor
// below the screen.
char g_crash_bytes[64];
volatile sig_atomic_t g_crash_length = 0;

void on_signal(int sig) {
    g_signals_waiting = 1;
    const int saved = errno;
    const auto b = static_cast<unsigned char>(sig);
    if (g_signal_pipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = ::write(g_signal_pipe[1], &b, 1);
    } else if (g_unpiped == 0 || SignalBridge::answered(g_unpiped)) {
        g_unpiped = sig;
    }
    errno = saved;
}

// The program cannot go on: restores the terminal at once, then lets the
// signal take its default action.
void on_crash(int sig) {
    if (g_restore_armed) {
        if (g_restore_modes) tcsetattr(g_restore_fd, TCSANOW, &g_restore_termios);
        [[maybe_unused]] ssize_t n = ::write(g_restore_fd, g_crash_bytes, static_cast<std::size_t>(g_crash_length));
    }
    (void)signal(sig, SIG_DFL);
    (void)raise(sig);
}

void set_handler(TerminalSystem& system, int sig, SignalHandler handler) {
    (void)system.set_signal(sig, handler, handler == on_crash ? SA_RESETHAND : 0);
}

// Catches `sig` unless it was ignored when the program started (nohup, a
// background job), and returns whether it did; an ignored one stays
// ignored. One call each in the common case: start-up makes dozens.
bool catch_unless_ignored(TerminalSystem& system, int sig) {
    const SignalHandler old = system.set_signal(sig, on_signal, 0);
    if (old == SIG_ERR) return false;
    if (old != SIG_IGN) return true;
    (void)system.set_signal(sig, SIG_IGN, 0);
    return false;
}

// Signals from outside whose default ends the process: the run ends at its
// next wait, restores the terminal and then dies by the signal, as it would
// have. The real-time signals too (SIGRTMIN to SIGRTMAX, known only at run
// time).
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef __linux__
    SIGIO,  // elsewhere its default is to discard it
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

// Signals of a fault in the program itself, after which it cannot go on.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

}  // namespace

void SignalBridge::start() {
    if (started_) return;
    started_ = true;
    if (!make_pipe(g_signal_pipe, true)) g_signal_pipe[0] = g_signal_pipe[1] = -1;
    sigemptyset(&caught_);
    for (int sig : kEndingSignals) {
        if (catch_unless_ignored(system_, sig)) sigaddset(&caught_, sig);
    }
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
        if (catch_unless_ignored(system_, sig)) sigaddset(&caught_, sig);
    }
#endif
    if (catch_unless_ignored(system_, SIGTSTP)) sigaddset(&caught_, SIGTSTP);
    for (int sig : {SIGCONT, SIGWINCH}) {
        set_handler(system_, sig, on_signal);
        sigaddset(&caught_, sig);
    }
    set_handler(system_, SIGPIPE, SIG_IGN);
    set_handler(system_, SIGXFSZ, SIG_IGN);  // a file size limit fails the write instead of killing
    // Ignored, a child program (lp) would be reaped unseen and its status lost.
    set_handler(system_, SIGCHLD, SIG_DFL);
}

void SignalBridge::catch_faults(int fd, const termios* found) {
    g_restore_fd = fd;
    if (found != nullptr) {
        g_restore_termios = *found;
        g_restore_modes = 1;
    }
    g_restore_armed = 1;
    for (int sig : kCrashSignals) {
        set_handler(system_, sig, on_crash);
        sigaddset(&caught_, sig);
    }
}

void SignalBridge::set_fault_bytes(std::string_view bytes) {
    g_crash_length = 0;
    const std::size_t n = std::min(bytes.size(), sizeof g_crash_bytes);
    std::copy_n(bytes.data(), n, g_crash_bytes);
    g_crash_length = static_cast<sig_atomic_t>(n);
}

void SignalBridge::disarm_faults() { g_restore_armed = 0; }

int SignalBridge::stop_catching() {
    if (!started_) return 0;
    started_ = false;
    disarm_faults();
    // From here on no signal is recorded: they are blocked (one call for
    // all, where restoring each handler would cost one each), and those that
    // came meanwhile are read. The caller raises one that ends the run.
    system_.mask_signals(SIG_BLOCK, caught_);
    sigemptyset(&caught_);
    int ending = 0;
    unsigned char sigs[16];
    ssize_t n = 0;
    while ((n = read(sigs, sizeof sigs)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (!answered(sigs[i]) && ending == 0) ending = sigs[i];
        }
    }
    for (int& fd : g_signal_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    return ending;
}

int SignalBridge::fd() { return g_signal_pipe[0]; }

bool SignalBridge::came() {
    if (g_signals_waiting == 0) return false;
    g_signals_waiting = 0;
    return true;
}

ssize_t SignalBridge::read(unsigned char* sigs, std::size_t n) {
    if (g_signal_pipe[0] < 0) {
        const int sig = g_unpiped;
        g_unpiped = 0;
        if (sig == 0 || n == 0) return 0;
        sigs[0] = static_cast<unsigned char>(sig);
        return 1;
    }
    const ssize_t got = ::read(g_signal_pipe[0], sigs, n);
    return got > 0 ? got : 0;
}

bool SignalBridge::answered(int sig) { return sig == SIGTSTP || sig == SIGCONT || sig == SIGWINCH; }

void SignalBridge::stop_until_continued() {
    set_handler(system_, SIGTSTP, SIG_DFL);
    system_.raise(SIGTSTP);  // stops here until the shell continues us
    set_handler(system_, SIGTSTP, on_signal);
}

}  // namespace quorrinth
