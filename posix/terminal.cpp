#include "posix/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "posix/renderer.hpp"

namespace quorrinth {

namespace {

// The bridge from signal handlers to the wait for a key: a handler only
// writes its signal's number into this pipe; the wait reads it and acts.
// Also what a crash handler needs to give the terminal back. These are
// the only values outside the run's objects, as signal handlers require.
int g_signal_pipe[2] = {-1, -1};
int g_restore_fd = -1;
termios g_restore_termios{};
volatile sig_atomic_t g_restore_armed = 0;

constexpr char kReset[] = "\x1b[0m\x1b[?25h";

void on_signal(int sig) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    if (g_signal_pipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = ::write(g_signal_pipe[1], &b, 1);
    }
    errno = saved;
}

void on_crash(int sig) {
    if (g_restore_armed) {
        tcsetattr(g_restore_fd, TCSAFLUSH, &g_restore_termios);
        [[maybe_unused]] ssize_t n = ::write(g_restore_fd, kReset, sizeof kReset - 1);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = handler == on_crash ? SA_RESETHAND : 0;
    sigaction(sig, &sa, nullptr);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// True when `fd` is the controlling terminal of this session.
bool is_controlling_terminal(int fd) { return isatty(fd) && tcgetsid(fd) == getsid(0); }

}  // namespace

Terminal::Terminal() {
    tty_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    keys_raw_ = tty_ >= 0 && is_controlling_terminal(STDIN_FILENO);
    stdout_is_terminal_ = tty_ >= 0 && is_controlling_terminal(STDOUT_FILENO);
}

Terminal::~Terminal() {
    restore();
    if (tty_ >= 0) ::close(tty_);
}

std::optional<std::string> Terminal::size_problem() const {
    if (tty_ < 0) return std::nullopt;
    winsize ws{};
    if (ioctl(tty_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;  // size unknown
    if (ws.ws_col >= kNeedCols && ws.ws_row >= kNeedRows) return std::nullopt;
    return "quorrinth: the terminal must be at least " + std::to_string(kNeedCols) + " columns by " +
           std::to_string(kNeedRows) + " rows; this one is " + std::to_string(ws.ws_col) + " by " +
           std::to_string(ws.ws_row);
}

void Terminal::start() {
    if (started_) return;
    started_ = true;
    if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_signal_pipe[0] = g_signal_pipe[1] = -1;
    for (int sig : kEndingSignals) set_handler(sig, on_signal);
    set_handler(SIGTSTP, on_signal);
    set_handler(SIGCONT, on_signal);
    set_handler(SIGWINCH, on_signal);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);  // a file size limit fails the write instead of killing
    if (keys_raw_ && tcgetattr(tty_, &saved_) == 0) {
        g_restore_fd = tty_;
        g_restore_termios = saved_;
        g_restore_armed = 1;
        for (int sig : kCrashSignals) set_handler(sig, on_crash);
        enter_raw();
    }
    if (tty_ >= 0) {
        winsize ws{};
        if (ioctl(tty_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) rows_ = ws.ws_row < 25 ? ws.ws_row : 25;
        write_all(kClearTerminal);
        front_.clear();
    }
}

void Terminal::enter_raw() {
    if (!keys_raw_) return;
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_cflag |= CS8;
    // ISIG stays: Ctrl-C, Ctrl-Z and Ctrl-\ arrive as signals.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Keys typed before the program was ready stay queued for it.
    if (tcsetattr(tty_, TCSADRAIN, &raw) == 0) raw_on_ = true;
}

void Terminal::leave_raw() {
    if (raw_on_) {
        tcsetattr(tty_, TCSAFLUSH, &saved_);
        raw_on_ = false;
    }
}

int Terminal::restore() {
    if (!started_) return 0;
    started_ = false;
    if (tty_ >= 0) {
        std::string out = kReset;
        if (last_ != nullptr) {
            // Leave the shell's prompt under the last screen's cursor row.
            out += "\x1b[" + std::to_string(last_->y() < rows_ ? last_->y() : rows_) + ";1H";
            if (last_->x() > 1) out += "\r\n";
        }
        write_all(out);
    }
    leave_raw();
    g_restore_armed = 0;
    for (int sig : kEndingSignals) signal(sig, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    for (int sig : kCrashSignals) signal(sig, SIG_DFL);
    // With the default actions back, no more signals are recorded: take
    // those that came meanwhile.
    int late = 0;
    unsigned char sigs[16];
    ssize_t n;
    while (g_signal_pipe[0] >= 0 && (n = ::read(g_signal_pipe[0], sigs, sizeof sigs)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            for (int sig : kEndingSignals) {
                if (sigs[i] == sig && late == 0) late = sig;
            }
        }
    }
    for (int& fd : g_signal_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    return late;
}

void Terminal::write_all(const std::string& bytes) {
    if (tty_ < 0) return;
    std::size_t done = 0;
    ++writes_;
    while (done < bytes.size()) {
        const ssize_t n = ::write(tty_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{tty_, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;  // the terminal has gone; nothing more can be shown
        }
    }
}

void Terminal::present(const Screen& screen) {
    last_ = &screen;
    const std::string bytes = render(screen, front_.take(screen, rows_), rows_);
    if (!bytes.empty()) write_all(bytes);
}

// What the terminal shows is not known (a resize, a resume): it is
// cleared and painted again, in one write.
void Terminal::repaint() {
    if (tty_ < 0) return;
    winsize ws{};
    if (ioctl(tty_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) rows_ = ws.ws_row < 25 ? ws.ws_row : 25;
    if (last_ == nullptr) return;
    front_.clear();
    write_all(kClearTerminal + render(*last_, front_.take(*last_, rows_), rows_));
}

void Terminal::suspend() {
    const Screen* shown = last_;
    last_ = nullptr;
    write_all(std::string(kReset) + "\r\n");
    leave_raw();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // stops here until the shell continues us
    set_handler(SIGTSTP, on_signal);
    enter_raw();
    last_ = shown;
    repaint();
}

void Terminal::handle_signals() {
    if (g_signal_pipe[0] < 0) return;
    unsigned char sigs[16];
    ssize_t n;
    while ((n = ::read(g_signal_pipe[0], sigs, sizeof sigs)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            const int sig = sigs[i];
            if (sig == SIGTSTP) {
                suspend();
            } else if (sig == SIGCONT) {
                enter_raw();  // the shell may have changed the modes while we were stopped
                repaint();
            } else if (sig == SIGWINCH) {
                repaint();
            } else {
                throw RunEnd{128 + sig, {}, sig};
            }
        }
    }
}

int Terminal::signal_fd() const { return g_signal_pipe[0]; }

bool Terminal::fill(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
    const int r = poll(fds, g_signal_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (r < 0) {
        if (errno == EINTR) {
            handle_signals();
            return true;
        }
        input_ended_ = true;
        return true;
    }
    if (fds[1].revents & POLLIN) handle_signals();
    if (r == 0) {
        decoder_.flush(queue_);  // a lone Escape
        return true;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
        unsigned char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i], queue_);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            decoder_.flush(queue_);
            input_ended_ = true;
        }
    }
    return true;
}

bool Terminal::next(Key& key, bool block) {
    handle_signals();
    for (;;) {
        if (queue_pos_ < queue_.size()) {
            key = queue_[queue_pos_++];
            if (queue_pos_ == queue_.size()) {
                queue_.clear();
                queue_pos_ = 0;
            }
            return true;
        }
        if (input_ended_) {
            key = Key::end();
            return true;
        }
        if (!block) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return false;
            fill(0);
            if (queue_pos_ >= queue_.size() && !input_ended_) return false;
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
    handle_signals();
}

}  // namespace quorrinth
