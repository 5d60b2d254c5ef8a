#include "tests/posix/scripted_terminal.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorrinth {

namespace {

constexpr pid_t kSession = 4242;

std::string signal_name(int sig) {
    const char* abbrev = sigabbrev_np(sig);
    return abbrev != nullptr ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

// A terminal in its cooked modes, as a shell leaves it.
termios cooked_modes() {
    termios t{};
    t.c_iflag = BRKINT | ICRNL | IXON | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
    t.c_cc[VINTR] = 3;
    t.c_cc[VQUIT] = 28;
    t.c_cc[VERASE] = 127;
    t.c_cc[VEOF] = 4;
    t.c_cc[VSUSP] = 26;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Raw as the run reads its keys: each key as it comes, without an echo,
// Ctrl-C and Ctrl-Z still signals, output as it was found.
bool raw_modes(const termios& m, const termios& found) {
    const bool input_plain = (m.c_iflag & (BRKINT | ICRNL | INPCK | ISTRIP | IXON)) == 0;
    const bool keys_one_by_one = (m.c_lflag & (ECHO | ICANON | IEXTEN)) == 0 && m.c_cc[VMIN] == 1 && m.c_cc[VTIME] == 0;
    const bool signals_kept = (m.c_lflag & ISIG) != 0 && m.c_cc[VINTR] == found.c_cc[VINTR] &&
                              m.c_cc[VSUSP] == found.c_cc[VSUSP];
    return input_plain && keys_one_by_one && signals_kept && (m.c_cflag & CS8) == CS8 && m.c_oflag == found.c_oflag;
}

std::string describe(const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    switch (e.kind) {
    case Kind::keys: return "> keys " + e.keys;
    case Kind::signal: return "> " + signal_name(e.sig);
    case Kind::resize: return "> resize " + std::to_string(e.cols) + "x" + std::to_string(e.rows);
    case Kind::fg: return "> fg";
    case Kind::input_ends: return "> input ends";
    case Kind::hang_up: return "> hang up";
    case Kind::stall: return "> stall";
    case Kind::drain: return "> drain";
    }
    return "> ?";
}

bool stops(int sig) { return sig == SIGTSTP || sig == SIGSTOP || sig == SIGTTIN || sig == SIGTTOU; }
bool ignored_by_default(int sig) { return sig == SIGCONT || sig == SIGWINCH || sig == SIGCHLD || sig == SIGURG; }

// A call as a message shows it, a long one cut short.
std::string shown(std::string_view call) {
    constexpr std::size_t kMost = 160;
    const std::string line = visible_bytes(call);
    if (line.size() <= kMost) return line;
    return line.substr(0, kMost) + "… (" + std::to_string(call.size()) + " bytes)";
}

// The calls one a line.
std::string transcript(const std::vector<std::string>& calls) {
    std::string out;
    for (const std::string& call : calls) out += "    " + shown(call) + "\n";
    return out;
}

// `pattern` matches `text`, each "…" in it standing for any bytes.
bool glob_match(std::string_view pattern, std::string_view text) {
    constexpr std::string_view any = "…";
    const std::size_t star = pattern.find(any);
    if (star == std::string_view::npos) return pattern == text;
    if (text.substr(0, star) != pattern.substr(0, star)) return false;
    const std::string_view rest = pattern.substr(star + any.size());
    for (std::size_t from = star; from <= text.size(); ++from) {
        if (glob_match(rest, text.substr(from))) return true;
    }
    return false;
}

}  // namespace

std::string visible_bytes(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\x1b') {
            out += "\\e";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (b < 0x20 || b == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

::testing::AssertionResult calls_are(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
    std::size_t i = 0;
    while (i < calls.size() && i < expected.size() && glob_match(expected[i], calls[i])) ++i;
    if (i == calls.size() && i == expected.size()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "the calls part at call " << i + 1 << ": ";
    if (i < calls.size()) {
        failure << "made " << shown(calls[i]);
    } else {
        failure << "made nothing more";
    }
    failure << ", expected ";
    if (i < expected.size()) {
        failure << shown(expected[i]);
    } else {
        failure << "nothing more";
    }
    return failure << "\nmade:\n" << transcript(calls) << "expected:\n" << transcript(expected);
}

ScriptedTerminal::ScriptedTerminal(TerminalSetup setup, std::vector<Event> events)
    : setup_(std::move(setup)), script_(events.begin(), events.end()), found_(cooked_modes()), modes_(found_) {
    for (const int sig : setup_.ignored) handlers_[sig] = SIG_IGN;
}

ScriptedTerminal::~ScriptedTerminal() {
    EXPECT_TRUE(script_.empty()) << script_.size() << " events of the script never came, the first "
                                 << visible_bytes(describe(script_.front())) << "; the calls:\n"
                                 << transcript(calls_);
}

void ScriptedTerminal::log(std::string call) {
    calls_.push_back(std::move(call));
    const std::string& made = calls_.back();
    for (auto it = signal_after_.begin(); it != signal_after_.end(); ++it) {
        if (it->first != made) continue;
        const int sig = it->second;
        signal_after_.erase(it);
        signal_now(sig);
        return;
    }
}

std::vector<std::string> ScriptedTerminal::calls_from(std::string_view first, std::string_view until) const {
    const auto last = std::find(calls_.rbegin(), calls_.rend(), first);
    if (last == calls_.rend()) {
        ADD_FAILURE() << "no call " << visible_bytes(first) << " among\n" << transcript(calls_);
        return {};
    }
    const auto from = std::prev(last.base());
    const auto to = until.empty() ? calls_.end() : std::find(std::next(from), calls_.end(), until);
    return {from, to};
}

std::vector<std::string> ScriptedTerminal::calls_of(std::string_view kind) const {
    std::vector<std::string> of;
    for (const std::string& call : calls_) {
        if (call.rfind(kind, 0) == 0) of.push_back(call);
    }
    return of;
}

SignalHandler ScriptedTerminal::handler(int sig) const {
    const auto it = handlers_.find(sig);
    return it == handlers_.end() ? SIG_DFL : it->second;
}

void ScriptedTerminal::signal_now(int sig) {
    log("> " + signal_name(sig));
    deliver(sig);
}

ScriptedTerminal::Event ScriptedTerminal::take() {
    Event e = script_.front();
    script_.pop_front();
    log(describe(e));
    return e;
}

void ScriptedTerminal::apply(const Event& e) {
    using Kind = Event::Kind;
    switch (e.kind) {
    case Kind::keys: input_ += e.keys; break;
    case Kind::signal: deliver(e.sig); break;
    case Kind::resize:
        setup_.cols = e.cols;
        setup_.rows = e.rows;
        deliver(SIGWINCH);
        break;
    case Kind::fg: ADD_FAILURE() << "fg, but the program is not stopped; the calls:\n" << transcript(calls_); break;
    case Kind::input_ends: input_ended_ = true; break;
    case Kind::hang_up: link_ = Link::hung_up; break;
    case Kind::stall: link_ = Link::stalled; break;
    case Kind::drain: link_ = Link::up; break;
    }
}

void ScriptedTerminal::deliver(int sig) {
    if (blocked_.count(sig) != 0) {
        pending_.insert(sig);
        return;
    }
    const SignalHandler h = handler(sig);
    if (h == SIG_IGN) return;
    if (h != SIG_DFL) {
        h(sig);
        return;
    }
    if (stops(sig)) {
        stop();
    } else if (!ignored_by_default(sig) && ended_by_ == 0) {
        ended_by_ = sig;
        log("ended by " + signal_name(sig));
    }
}

void ScriptedTerminal::stop() {
    std::vector<int> meanwhile;
    for (;;) {
        if (script_.empty()) {
            ADD_FAILURE() << "the program stopped, and the script never continues it; the calls:\n"
                          << transcript(calls_);
            break;
        }
        const Event e = take();
        if (e.kind == Event::Kind::fg) break;
        if (e.kind == Event::Kind::resize) {
            setup_.cols = e.cols;
            setup_.rows = e.rows;
            meanwhile.push_back(SIGWINCH);
        } else {
            ADD_FAILURE() << "a stopped program takes only a resize or fg; the calls:\n" << transcript(calls_);
        }
    }
    // Continued: SIGCONT comes first, then what waited.
    deliver(SIGCONT);
    for (const int sig : meanwhile) deliver(sig);
}

int ScriptedTerminal::open_terminal() {
    if (!setup_.has_terminal) {
        errno = ENXIO;
        return -1;
    }
    EXPECT_FALSE(opened_) << "the terminal is opened twice";
    opened_ = true;
    return kTerminal;
}

void ScriptedTerminal::close(int fd) {
    EXPECT_EQ(fd, kTerminal) << "closes a descriptor it did not open";
    log("close");
}

pid_t ScriptedTerminal::session_of(int fd) {
    const bool terminal = setup_.has_terminal && ((fd == kTerminal) || (fd == 0 && setup_.keys_from_terminal) ||
                                                  (fd == 1 && setup_.stdout_to == StdoutTo::terminal) ||
                                                  (fd == 2 && setup_.stderr_to_terminal));
    if (terminal) return kSession;
    errno = ENOTTY;
    return -1;
}

bool ScriptedTerminal::is_pipe_or_socket(int fd) {
    return (fd == 0 && keys_fd() == 0) || (fd == 1 && setup_.stdout_to == StdoutTo::pipe);
}

bool ScriptedTerminal::get_modes(int fd, termios& modes) {
    if (fd != kTerminal) {
        errno = ENOTTY;
        return false;
    }
    modes = modes_;
    return true;
}

bool ScriptedTerminal::set_modes(int fd, const termios& modes) {
    EXPECT_EQ(fd, kTerminal) << "sets the modes of another descriptor";
    const char* which = same_modes(modes, found_) ? "saved" : raw_modes(modes, found_) ? "raw" : "other";
    log(std::string("tcsetattr ") + which);
    if (link_ == Link::hung_up) {
        errno = EIO;
        return false;
    }
    modes_ = modes;
    return true;
}

void ScriptedTerminal::drop_input(int fd) {
    EXPECT_EQ(fd, kTerminal) << "drops the input of another descriptor";
    input_.clear();
    log("tcflush");
}

bool ScriptedTerminal::window_size(int fd, winsize& size) {
    if (fd != kTerminal || link_ == Link::hung_up) {
        errno = fd != kTerminal ? ENOTTY : EIO;
        return false;
    }
    size = winsize{};
    size.ws_col = static_cast<unsigned short>(setup_.cols);
    size.ws_row = static_cast<unsigned short>(setup_.rows);
    return true;
}

short ScriptedTerminal::readiness(int fd, short events) const {
    short ready = 0;
    if (fd == keys_fd()) {
        if (link_ == Link::hung_up) ready |= POLLHUP;
        if ((events & POLLIN) != 0 && (!input_.empty() || input_ended_)) ready |= POLLIN;
        if (fd == kTerminal && (events & POLLOUT) != 0 && link_ == Link::up) ready |= POLLOUT;
        return ready;
    }
    if (fd == kTerminal) {
        if (link_ == Link::hung_up) return POLLHUP | POLLERR;
        return (events & POLLOUT) != 0 && link_ == Link::up ? POLLOUT : 0;
    }
    if (fd == 1) return (events & POLLOUT) != 0 ? POLLOUT : 0;
    if (fd == 0 || fd == 2) return 0;
    // The signal bridge's own pipe, which stays real.
    pollfd real{fd, events, 0};
    return ::poll(&real, 1, 0) > 0 ? real.revents : 0;
}

int ScriptedTerminal::poll(pollfd* fds, nfds_t count, int timeout_ms) {
    for (;;) {
        int ready = 0;
        for (nfds_t i = 0; i < count; ++i) {
            fds[i].revents = fds[i].fd >= 0 ? readiness(fds[i].fd, fds[i].events) : 0;
            if (fds[i].revents != 0) ++ready;
        }
        if (ready > 0 || timeout_ms == 0) return ready;
        if (script_.empty()) {
            if (timeout_ms > 0) return 0;  // the time passes
            if (ran_out_) {
                errno = EINVAL;
                return -1;
            }
            // Failed: the terminal goes and a SIGTERM comes, so that the
            // run ends and the test can say what it saw.
            ADD_FAILURE() << "the program waits, and nothing is left in the script; the calls:\n" << transcript(calls_);
            ran_out_ = true;
            link_ = Link::hung_up;
            deliver(SIGTERM);
            continue;
        }
        apply(take());
    }
}

ssize_t ScriptedTerminal::read(int fd, void* bytes, std::size_t count) {
    EXPECT_EQ(fd, keys_fd()) << "reads from a descriptor that keys do not come from";
    if (!input_.empty()) {
        const std::size_t n = std::min(count, input_.size());
        std::memcpy(bytes, input_.data(), n);
        input_.erase(0, n);
        return static_cast<ssize_t>(n);
    }
    if (link_ == Link::hung_up) {
        errno = EIO;
        return -1;
    }
    if (input_ended_) return 0;
    errno = EAGAIN;
    return -1;
}

ssize_t ScriptedTerminal::write(int fd, const void* bytes, std::size_t count) {
    const std::string_view text(static_cast<const char*>(bytes), count);
    if (fd == kTerminal) {
        if (link_ == Link::hung_up) {
            errno = EIO;
            return -1;
        }
        if (link_ == Link::stalled) {
            errno = EAGAIN;
            return -1;
        }
        log("write " + std::string(text));
        return static_cast<ssize_t>(count);
    }
    if (fd == 1 && stdout_fails_) {
        errno = EPIPE;
        return -1;
    }
    EXPECT_TRUE(fd == 1 || fd == 2) << "writes to descriptor " << fd;
    log((fd == 1 ? "stdout " : "stderr ") + std::string(text));
    return static_cast<ssize_t>(count);
}

SignalHandler ScriptedTerminal::set_signal(int sig, SignalHandler handler, int /*flags*/) {
    if (sig <= 0 || sig >= NSIG || sig == SIGKILL || sig == SIGSTOP) {
        errno = EINVAL;
        return SIG_ERR;
    }
    const SignalHandler old = this->handler(sig);
    handlers_[sig] = handler;
    return old;
}

void ScriptedTerminal::mask_signals(int how, const sigset_t& sigs) {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sigismember(&sigs, sig) != 1) continue;
        if (how == SIG_BLOCK) {
            blocked_.insert(sig);
        } else if (how == SIG_UNBLOCK) {
            blocked_.erase(sig);
        }
    }
    // What came meanwhile and is let through now arrives.
    for (auto it = pending_.begin(); it != pending_.end();) {
        const int sig = *it;
        if (blocked_.count(sig) != 0) {
            ++it;
            continue;
        }
        it = pending_.erase(it);
        deliver(sig);
    }
}

void ScriptedTerminal::raise(int sig) {
    log("raise " + signal_name(sig));
    deliver(sig);
}

}  // namespace quorrinth
