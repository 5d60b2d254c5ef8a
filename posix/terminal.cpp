#include "posix/terminal.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "posix/renderer.hpp"

namespace quorrinth {

namespace {

constexpr char kReset[] = "\x1b[0m\x1b[?25h";

// Whether `screen` has nothing on its first `rows` rows yet, its cursor at
// the top left: blanks in the host's own colours, as it starts.
bool untouched(const Screen& screen, int rows) {
    if (screen.x() != 1 || screen.y() != 1) return false;
    for (int y = 1; y <= rows; ++y) {
        const Cell* row = screen.row(y);
        if (!std::all_of(row, row + Screen::kCols, [](const Cell& c) { return c == Cell{}; })) return false;
    }
    return true;
}

}  // namespace

Terminal::Terminal(TerminalSystem& system)
    // The terminal is opened not to block: writes that it cannot take at
    // once wait in poll, beside the signals, so that a terminal that has
    // stopped taking output never holds the run. Its session is this
    // process's.
    : system_(system),
      tty_(system.open_terminal()),
      session_(tty_ >= 0 ? system.session_of(tty_) : -1),
      keys_raw_(is_this_terminal(STDIN_FILENO)),
      stdout_is_display_(is_this_terminal(STDOUT_FILENO)),
      stdout_to_program_(!stdout_is_display_ && system.is_pipe_or_socket(STDOUT_FILENO)),
      signals_(system),
      raw_(system),
      writer_(system, tty_, &SignalBridge::fd) {}

Terminal::~Terminal() {
    restore(true);
    flush();
    if (tty_ >= 0) system_.close(tty_);
}

// The terminal's columns and rows, when it tells them.
std::optional<std::pair<int, int>> Terminal::size_of() const {
    winsize ws{};
    if (!system_.window_size(tty_, ws) || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
    return std::pair<int, int>{ws.ws_col, ws.ws_row};
}

void Terminal::start_keeping() {
    if (phase_ != Phase::Running || tty_ < 0) return;
    phase_ = Phase::Ending;
    kept_.reserve(2048);  // the last screen, the restore and a few lines, grown in one place
}

// This terminal is the controlling one (/dev/tty): so is `fd` when it is a
// terminal of the same session (anything else has none).
bool Terminal::is_this_terminal(int fd) const {
    return tty_ >= 0 && session_ >= 0 && system_.session_of(fd) == session_;
}

void Terminal::flush() {
    write_kept();
    if (phase_ == Phase::Restored) phase_ = Phase::Done;
}

void Terminal::write_kept() {
    if (kept_.empty()) return;
    (void)writer_.send(kept_, kept_waits_ && ending_ == 0);
    kept_.clear();
}

std::optional<std::string> Terminal::refusal() const {
    if (tty_ < 0) return std::nullopt;  // nothing is drawn
    constexpr std::string_view needs = "quorrinth: the terminal must be able to show colours and move the cursor; ";
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return std::string(needs) + "TERM is not set to say that this one can";
    if (std::strcmp(term, "dumb") == 0) return std::string(needs) + "TERM=dumb says that this one cannot";
    const auto size = size_of();
    if (!size || (size->first >= Screen::kLeastCols && size->second >= Screen::kLeastRows)) return std::nullopt;
    return "quorrinth: the terminal must be at least " + std::to_string(Screen::kLeastCols) + " columns by " +
           std::to_string(Screen::kLeastRows) + " rows; this one is " + std::to_string(size->first) + " by " +
           std::to_string(size->second);
}

void Terminal::start() {
    if (phase_ != Phase::Ready) return;
    phase_ = Phase::Running;
    signals_.start();
    if (tty_ < 0) return;
    const bool raw = keys_raw_ && raw_.begin(tty_);
    termios modes{};
    lf_returns_ = raw ? line_feed_returns(raw_.found()) : system_.get_modes(tty_, modes) && line_feed_returns(modes);
    SignalBridge::set_fault_bytes(kReset);
    signals_.catch_faults(tty_, raw ? &raw_.found() : nullptr);
    read_size();
    lose_content();  // cleared with the first screen, in the same write
}

void Terminal::read_size() {
    const auto size = size_of();
    if (!size) {  // not told: taken as large enough
        small_ = false;
        return;
    }
    cols_ = size->first;
    term_rows_ = size->second;
    rows_ = std::min(term_rows_, Screen::kRows);
    small_ = cols_ < Screen::kLeastCols || term_rows_ < Screen::kLeastRows;
}

std::optional<RunEnd> Terminal::restore(bool early) {
    if (phase_ != Phase::Running && phase_ != Phase::Ending) return std::nullopt;
    phase_ = phase_ == Phase::Ending ? Phase::Restored : Phase::Done;  // what is kept stays kept
    SignalBridge::disarm_faults();
    if (tty_ >= 0) {
        std::string out = kReset;
        if (early) {
            out += below_last_screen();
        } else if (stdout_to_program_) {
            // Another program may have written the closing notice on the
            // terminal by now: the cursor stands behind it and stays.
        } else if (small_ || shows_ != Shows::Screen) {
            out += "\r\n";  // where the cursor is, is not known
        } else if (last_ != nullptr) {
            // Leave the shell's prompt under the last screen's cursor row.
            out += "\x1b[" + std::to_string(std::min(last_->y(), rows_)) + ";1H";
            if (last_->x() > 1) out += "\r\n";
        }
        // Once a signal has ended the run, the terminal gets what it takes
        // at once and nothing is waited for.
        send(out, !early);
    }
    raw_.leave();
    // A signal that ends the run and came too late to be acted on is
    // raised by the caller.
    const int late = signals_.stop_catching();
    const int sig = ending_ != 0 ? ending_ : late;
    if (sig == 0) return std::nullopt;
    return RunEnd::by_signal(sig);
}

// Returns whether all of `bytes` went (bytes kept count as gone); the
// caller takes the terminal's content as unknown when they did not.
bool Terminal::send(std::string_view bytes, bool wait) {
    if (keeping()) {
        kept_ += bytes;
        kept_waits_ = kept_waits_ && wait;
        return true;
    }
    return writer_.send(bytes, wait && ending_ == 0);
}

void Terminal::present(const Screen& screen) {
    last_ = &screen;
    read_signals();
    show();
}

// Brings the terminal up to the screen: only what changed, or all of it
// when its content is unknown; while it is too small, a notice instead.
void Terminal::show() {
    if (tty_ < 0 || last_ == nullptr) return;
    if (small_) {
        SignalBridge::set_fault_bytes(std::string(kReset) + "\r\n");
        if (shows_ != Shows::Notice) {
            shows_ = send(small_terminal_notice(cols_, term_rows_), true) ? Shows::Notice : Shows::Unknown;
        }
        return;
    }
    if (shows_ == Shows::Screen) {
        paint(front_.update(*last_, rows_));
    } else if (untouched(*last_, rows_)) {
        shows_ = Shows::Deferred;
    } else {
        paint_whole();
    }
}

// The terminal cleared and every cell painted: a cleared terminal shows
// its own colours, which no cell is shown in.
void Terminal::paint_whole() { paint(front_.update_whole(*last_, rows_), true); }

void Terminal::paint(const Changes& changes, bool cleared) {
    std::string bytes = render(*last_, changes, rows_, KnownTerminal{cleared, lf_returns_});
    if (bytes.empty()) return;
    if (cleared) bytes.insert(0, kClearTerminal);
    // Before the screen can be seen, since a fault may come at any time.
    SignalBridge::set_fault_bytes(kReset + below_screen(*last_, rows_));
    shows_ = send(bytes, true) ? Shows::Screen : Shows::Unknown;
}

// Before a wait: what the terminal shows is the screen, even a blank one.
void Terminal::paint_if_deferred() {
    if (shows_ == Shows::Deferred) paint_whole();
}

// Its content is lost or was never ours (the start, a resize, a resume, a
// stop): painted whole at the next show().
void Terminal::lose_content() { shows_ = Shows::Unknown; }

// Where an early end leaves the cursor: on a line of its own under the
// last screen, the lines below it blanked in the terminal's own colours;
// under the notice, while the terminal is too small.
std::string Terminal::below_last_screen() const {
    if (small_) return "\r\n";
    return last_ != nullptr ? below_screen(*last_, rows_) : std::string();
}

void Terminal::suspend() {
    write_kept();  // nothing kept back while the program is stopped
    // The shell says that the program stopped, and gives its prompt, where
    // an early end would leave them. The stop is not held up by a stalled
    // terminal.
    (void)writer_.send(kReset + below_last_screen(), false);
    raw_.leave();
    signals_.stop_until_continued();
    raw_.enter();
    read_size();
    lose_content();
}

void Terminal::read_signals() {
    // The pipe is read only when a signal has come: most calls come when
    // none has, and each read would be a system call for nothing.
    if (!SignalBridge::came()) return;
    unsigned char sigs[16];
    ssize_t n = 0;
    while ((n = SignalBridge::read(sigs, sizeof sigs)) > 0) {
        for (ssize_t i = 0; i < n; ++i) act_on_signal(sigs[i]);
    }
}

void Terminal::act_on_signal(int sig) {
    if (!SignalBridge::answered(sig)) {
        if (ending_ == 0) ending_ = sig;
    } else if (ending_ != 0) {
        return;  // the run is over: nothing more is shown
    } else if (sig == SIGTSTP) {
        suspend();
    } else {
        // A resize, or a resume after which the shell may have changed
        // the modes and the screen.
        if (sig == SIGCONT) raw_.enter();
        read_size();
        lose_content();
    }
}

int Terminal::signal_fd() { return SignalBridge::fd(); }

void Terminal::end_if_interrupted() {
    read_signals();
    if (ending_ != 0) throw RunEnd::by_signal(ending_);
}

void Terminal::end_if_interrupted_in_wait() {
    end_if_interrupted();
    if (shows_ == Shows::Unknown) show();
}

void Terminal::end_if_interrupted_in_background_wait() {
    if (stdout_to_program_) {
        end_if_interrupted();
    } else {
        end_if_interrupted_in_wait();
    }
}

int Terminal::keys_fd() const { return keys_raw_ ? tty_ : STDIN_FILENO; }

void Terminal::wait_for_keys(int timeout_ms) {
    const int signals = SignalBridge::fd();
    pollfd fds[2] = {{keys_fd(), POLLIN, 0}, {signals, POLLIN, 0}};
    const int r = system_.poll(fds, signals >= 0 ? 2 : 1, timeout_ms);
    if (r < 0) {
        if (errno == EINTR) {
            end_if_interrupted_in_wait();
            return;
        }
        queue_.end();
        return;
    }
    if (fds[1].revents & POLLIN) end_if_interrupted_in_wait();
    if (r == 0) {
        decoder_.flush(queue_.incoming());  // a lone Escape
        return;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
        unsigned char buf[256];
        const ssize_t n = system_.read(keys_fd(), buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i], queue_.incoming());
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            decoder_.flush(queue_.incoming());
            queue_.end();
        }
    }
}

bool Terminal::next(Key& key, bool block) {
    end_if_interrupted_in_wait();
    for (;;) {
        if (small_ && SignalBridge::fd() >= 0) {
            // Keys stay queued while the screen cannot be seen: they are
            // taken once the terminal is large enough again.
            if (!block) return false;
            pollfd p{SignalBridge::fd(), POLLIN, 0};
            system_.poll(&p, 1, -1);
            end_if_interrupted_in_wait();
            continue;
        }
        if (queue_.take(key)) return true;
        if (!block) {
            pollfd p{keys_fd(), POLLIN, 0};
            if (system_.poll(&p, 1, 0) <= 0) return false;
            wait_for_keys(0);
            if (queue_.empty() && !queue_.ended()) return false;
            continue;
        }
        paint_if_deferred();
        wait_for_keys(decoder_.pending() ? KeyDecoder::kEscapeTimeoutMs : -1);
    }
}

void Terminal::pause(long ns) {
    paint_if_deferred();
    const int ms = static_cast<int>((ns + 999'999) / 1'000'000);  // never shorter than asked
    pollfd p{SignalBridge::fd(), POLLIN, 0};
    if (p.fd < 0) {
        system_.poll(nullptr, 0, ms);
        return;
    }
    system_.poll(&p, 1, ms);
    end_if_interrupted_in_wait();
}

}  // namespace quorrinth
