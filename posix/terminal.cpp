#include "posix/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "posix/pipe.hpp"
#include "posix/renderer.hpp"

namespace quorrinth {

namespace {

// The bridge from signal handlers to the waits: a handler only writes its
// signal's number into this pipe; the waits read it and act. Also what a
// crash handler needs to give the terminal back. These are the only
// values outside the run's objects, as signal handlers require.
int g_signal_pipe[2] = {-1, -1};
volatile sig_atomic_t g_signals_waiting = 0;  // set by a handler before it writes
// Without the pipe (no descriptor was left for it) a handler keeps its
// signal here, one that ends the run before any other; the waits, which
// a signal then interrupts, take it.
volatile sig_atomic_t g_unpiped = 0;
int g_restore_fd = -1;
termios g_restore_termios{};
volatile sig_atomic_t g_restore_modes = 0;
volatile sig_atomic_t g_restore_armed = 0;

// What a crash handler writes: the colours and cursor reset, the cursor
// below the screen. Kept up to date as the screen is shown.
char g_crash_bytes[64];
volatile sig_atomic_t g_crash_length = 0;

constexpr char kReset[] = "\x1b[0m\x1b[?25h";

// Signals that the run answers and goes on.
bool answered(int sig) { return sig == SIGTSTP || sig == SIGCONT || sig == SIGWINCH; }

void on_signal(int sig) {
    g_signals_waiting = 1;
    const int saved = errno;
    const auto b = static_cast<unsigned char>(sig);
    if (g_signal_pipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = ::write(g_signal_pipe[1], &b, 1);
    } else if (g_unpiped == 0 || answered(g_unpiped)) {
        g_unpiped = sig;
    }
    errno = saved;
}

// The program cannot go on: the terminal is given back here and now, and
// the signal then does what it would have done.
void on_crash(int sig) {
    if (g_restore_armed) {
        if (g_restore_modes) tcsetattr(g_restore_fd, TCSANOW, &g_restore_termios);
        [[maybe_unused]] ssize_t n = ::write(g_restore_fd, g_crash_bytes, static_cast<std::size_t>(g_crash_length));
    }
    (void)signal(sig, SIG_DFL);
    (void)raise(sig);
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = handler == on_crash ? SA_RESETHAND : 0;
    sigaction(sig, &sa, nullptr);
}

// Catches `sig` unless it was ignored when the program started (nohup, a
// background job): that one stays ignored. One call each, as start-up
// counts them.
bool catch_unless_ignored(int sig) {
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    struct sigaction old = {};
    if (sigaction(sig, &sa, &old) != 0) return false;
    if (old.sa_handler != SIG_IGN) return true;
    sigaction(sig, &old, nullptr);
    return false;
}

// Signals from outside whose default ends the process: the run ends at its
// next wait, gives the terminal back and then dies by the signal, as it
// would have.
std::vector<int> ending_signals() {
    std::vector<int> sigs = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
#ifdef __linux__
    sigs.push_back(SIGIO);  // elsewhere its default is to discard it
#endif
#ifdef SIGPWR
    sigs.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    sigs.push_back(SIGSTKFLT);
#endif
#ifdef SIGEMT
    sigs.push_back(SIGEMT);
#endif
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigs.push_back(sig);
#endif
    return sigs;
}

// Signals of a fault in the program itself, after which it cannot go on.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

void make_signal_pipe() {
    if (!make_pipe(g_signal_pipe, true)) g_signal_pipe[0] = g_signal_pipe[1] = -1;
}

void set_crash_bytes(const std::string& bytes) {
    g_crash_length = 0;
    const std::size_t n = std::min(bytes.size(), sizeof g_crash_bytes);
    std::copy_n(bytes.data(), n, g_crash_bytes);
    g_crash_length = static_cast<sig_atomic_t>(n);
}

// True when `fd` is the controlling terminal of this session.
bool is_controlling_terminal(int fd) { return isatty(fd) == 1 && tcgetsid(fd) == getsid(0); }

bool is_pipe_or_socket(int fd) {
    struct stat st = {};
    return fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// The terminal's columns and rows, when it tells them.
std::optional<std::pair<int, int>> size_of(int fd) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
    return std::pair<int, int>{ws.ws_col, ws.ws_row};
}

}  // namespace

Terminal::Terminal() {
    // Writes that the terminal cannot take at once do not block: they wait
    // in poll, beside the signals, so that a terminal that has stopped
    // taking output never holds the run.
    tty_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    keys_raw_ = tty_ >= 0 && is_controlling_terminal(STDIN_FILENO);
    stdout_is_terminal_ = tty_ >= 0 && is_controlling_terminal(STDOUT_FILENO);
    stdout_to_program_ = !stdout_is_terminal_ && is_pipe_or_socket(STDOUT_FILENO);
}

Terminal::~Terminal() {
    restore(true);
    if (tty_ >= 0) ::close(tty_);
}

std::optional<std::string> Terminal::refusal() const {
    if (tty_ < 0) return std::nullopt;  // nothing is drawn
    const std::string needs = "quorrinth: the terminal must be able to show colours and move the cursor; ";
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return needs + "TERM is not set to say that this one can";
    if (std::strcmp(term, "dumb") == 0) return needs + "TERM=dumb says that this one cannot";
    const auto size = size_of(tty_);
    if (!size || (size->first >= kNeedCols && size->second >= kNeedRows)) return std::nullopt;
    return "quorrinth: the terminal must be at least " + std::to_string(kNeedCols) + " columns by " +
           std::to_string(kNeedRows) + " rows; this one is " + std::to_string(size->first) + " by " +
           std::to_string(size->second);
}

void Terminal::start() {
    if (started_) return;
    started_ = true;
    make_signal_pipe();
    for (int sig : ending_signals()) {
        if (catch_unless_ignored(sig)) caught_.push_back(sig);
    }
    if (catch_unless_ignored(SIGTSTP)) caught_.push_back(SIGTSTP);
    for (int sig : {SIGCONT, SIGWINCH}) {
        set_handler(sig, on_signal);
        caught_.push_back(sig);
    }
    (void)signal(SIGPIPE, SIG_IGN);
    (void)signal(SIGXFSZ, SIG_IGN);  // a file size limit fails the write instead of killing
    if (tty_ < 0) return;
    g_restore_fd = tty_;
    if (keys_raw_ && tcgetattr(tty_, &saved_) == 0) {
        modes_saved_ = true;
        g_restore_termios = saved_;
        g_restore_modes = 1;
        enter_raw();
    }
    set_crash_bytes(kReset);
    g_restore_armed = 1;
    for (int sig : kCrashSignals) {
        set_handler(sig, on_crash);
        caught_.push_back(sig);
    }
    read_size();
    front_.clear();
    stale_ = !send(kClearTerminal, true);
}

void Terminal::enter_raw() {
    if (!modes_saved_) return;
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_cflag |= CS8;
    // ISIG stays: Ctrl-C, Ctrl-Z and Ctrl-\ arrive as signals.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // At once, without waiting for output to drain; keys typed before the
    // program was ready stay queued for it.
    if (tcsetattr(tty_, TCSANOW, &raw) == 0) raw_on_ = true;
}

void Terminal::leave_raw() {
    if (raw_on_) {
        // Keys the run did not take are dropped, not handed to the shell;
        // the modes change at once, never waiting for output to drain.
        tcflush(tty_, TCIFLUSH);
        tcsetattr(tty_, TCSANOW, &saved_);
        raw_on_ = false;
    }
}

void Terminal::read_size() {
    const auto size = size_of(tty_);
    if (!size) {  // not told: taken as large enough
        small_ = false;
        return;
    }
    cols_ = size->first;
    term_rows_ = size->second;
    rows_ = std::min(term_rows_, Screen::kRows);
    small_ = cols_ < kNeedCols || term_rows_ < kNeedRows;
}

int Terminal::restore(bool early) {
    if (!started_) return 0;
    started_ = false;
    g_restore_armed = 0;
    if (tty_ >= 0) {
        std::string out = kReset;
        if (early) {
            out += small_ ? std::string("\r\n") : last_ != nullptr ? below_screen(*last_, rows_) : std::string();
        } else if (stdout_to_program_) {
            // Another program may have written the closing notice on the
            // terminal by now: the cursor stands behind it and stays.
        } else if (small_ || stale_) {
            out += "\r\n";  // where the cursor is, is not known
        } else if (last_ != nullptr) {
            // Leave the shell's prompt under the last screen's cursor row.
            out += "\x1b[" + std::to_string(std::min(last_->y(), rows_)) + ";1H";
            if (last_->x() > 1) out += "\r\n";
        }
        // Once a signal has ended the run, the terminal gets what it takes
        // at once and nothing is waited for.
        send(out, !early && ending_ == 0);
    }
    leave_raw();
    // From here on no signal is recorded: they are held back (one call for
    // all, where putting each back would cost one each), and those that
    // came meanwhile are taken. One that ends the run is raised at the end.
    sigset_t held;
    sigemptyset(&held);
    for (int sig : caught_) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    caught_.clear();
    int late = ending_;
    if (late == 0 && g_unpiped != 0 && !answered(g_unpiped)) late = g_unpiped;
    unsigned char sigs[16];
    ssize_t n = 0;
    while (g_signal_pipe[0] >= 0 && (n = ::read(g_signal_pipe[0], sigs, sizeof sigs)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (!answered(sigs[i]) && late == 0) late = sigs[i];
        }
    }
    for (int& fd : g_signal_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    return late;
}

// Sends `bytes` to the terminal. A terminal that does not take them at
// once is waited for (with `wait`), but only until a signal comes, since
// it may end the run: the bytes are then given up and the terminal's
// content counts as unknown. Returns whether all of them went.
bool Terminal::send(std::string_view bytes, bool wait) {
    if (tty_ < 0) return true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(tty_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait && ending_ == 0) {
            pollfd fds[2] = {{tty_, POLLOUT, 0}, {g_signal_pipe[0], POLLIN, 0}};
            const int r = poll(fds, g_signal_pipe[0] >= 0 ? 2 : 1, -1);
            if (r < 0 && errno != EINTR) return false;
            if (r > 0 && (fds[1].revents & POLLIN)) return false;
            continue;
        }
        return false;  // the terminal has gone, or it is not waited for
    }
    return true;
}

void Terminal::present(const Screen& screen) {
    last_ = &screen;
    take_signals();
    show();
}

// Brings the terminal up to the screen: only what changed, or all of it
// when its content is unknown; while it is too small, a notice instead.
void Terminal::show() {
    if (tty_ < 0 || last_ == nullptr) return;
    if (small_) {
        set_crash_bytes(std::string(kReset) + "\r\n");
        if (!notice_up_) notice_up_ = send(small_terminal_notice(cols_, term_rows_), true);
        stale_ = true;  // the screen is painted whole once it fits again
        return;
    }
    notice_up_ = false;
    std::string bytes;
    if (stale_) {
        front_.clear();
        bytes = kClearTerminal;
    }
    bytes += render(*last_, front_.take(*last_, rows_), rows_);
    if (bytes.empty()) return;
    // Before the screen can be seen, since a fault may come at any time.
    set_crash_bytes(kReset + below_screen(*last_, rows_));
    stale_ = !send(bytes, true);
}

void Terminal::suspend() {
    send(std::string(kReset) + "\r\n", false);  // the stop is not held up by a stalled terminal
    leave_raw();
    (void)signal(SIGTSTP, SIG_DFL);
    (void)raise(SIGTSTP);  // stops here until the shell continues us
    set_handler(SIGTSTP, on_signal);
    enter_raw();
    read_size();
    stale_ = true;
    notice_up_ = false;
}

void Terminal::take_signals() {
    // The pipe is read only when a signal has come: most calls come when
    // none has, and each read would be a system call for nothing.
    if (g_signals_waiting == 0) return;
    g_signals_waiting = 0;
    if (g_signal_pipe[0] < 0) {
        const int sig = g_unpiped;
        g_unpiped = 0;
        if (sig != 0) take_signal(sig);
        return;
    }
    unsigned char sigs[16];
    ssize_t n = 0;
    while ((n = ::read(g_signal_pipe[0], sigs, sizeof sigs)) > 0) {
        for (ssize_t i = 0; i < n; ++i) take_signal(sigs[i]);
    }
}

void Terminal::take_signal(int sig) {
    if (!answered(sig)) {
        if (ending_ == 0) ending_ = sig;
    } else if (ending_ != 0) {
        return;  // the run is over: nothing more is shown
    } else if (sig == SIGTSTP) {
        suspend();
    } else {
        // A resize, or a resume after which the shell may have changed
        // the modes and the screen.
        if (sig == SIGCONT) enter_raw();
        read_size();
        stale_ = true;
        notice_up_ = false;
    }
}

int Terminal::signal_fd() { return g_signal_pipe[0]; }

void Terminal::handle_signals() {
    take_signals();
    if (ending_ != 0) throw RunEnd{128 + ending_, {}, ending_};
}

// In a wait: signals are acted on, and a screen whose content was lost is
// painted again at once.
void Terminal::answer_signals() {
    handle_signals();
    if (stale_) show();
}

void Terminal::fill(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
    const int r = poll(fds, g_signal_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (r < 0) {
        if (errno == EINTR) {
            answer_signals();
            return;
        }
        queue_.end();
        return;
    }
    if (fds[1].revents & POLLIN) answer_signals();
    if (r == 0) {
        decoder_.flush(queue_.incoming());  // a lone Escape
        return;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
        unsigned char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i], queue_.incoming());
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            decoder_.flush(queue_.incoming());
            queue_.end();
        }
    }
}

bool Terminal::next(Key& key, bool block) {
    answer_signals();
    for (;;) {
        if (small_ && g_signal_pipe[0] >= 0) {
            // Keys stay queued while the screen cannot be seen: they are
            // taken once the terminal is large enough again.
            if (!block) return false;
            pollfd p{g_signal_pipe[0], POLLIN, 0};
            poll(&p, 1, -1);
            answer_signals();
            continue;
        }
        if (queue_.take(key)) return true;
        if (!block) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return false;
            fill(0);
            if (queue_.empty() && !queue_.ended()) return false;
            continue;
        }
        fill(decoder_.pending() ? KeyDecoder::kEscapeTimeoutMs : -1);
    }
}

void Terminal::pause(long ns) {
    const int ms = static_cast<int>((ns + 999'999) / 1'000'000);  // never shorter than asked
    pollfd p{g_signal_pipe[0], POLLIN, 0};
    if (g_signal_pipe[0] < 0) {
        poll(nullptr, 0, ms);
        return;
    }
    poll(&p, 1, ms);
    answer_signals();
}

}  // namespace quorrinth
