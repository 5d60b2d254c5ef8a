// The console on a Unix terminal: the screen painted with ANSI sequences
// on the controlling terminal at its size, keys read raw from standard
// input, and the terminal given back as it was found on every way out.
// Its parts: the raw modes (RawMode), the signals (SignalBridge) and the
// writes (TerminalWriter).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/display.hpp"
#include "console/front_buffer.hpp"
#include "console/key_decoder.hpp"
#include "console/key_queue.hpp"
#include "console/keys.hpp"
#include "console/run_end.hpp"
#include "posix/raw_mode.hpp"
#include "posix/signal_bridge.hpp"
#include "posix/terminal_writer.hpp"

namespace quorrinth {

class Terminal final : public Display, public KeySource {
public:
    static constexpr int kNeedCols = 80;
    static constexpr int kNeedRows = 24;

    Terminal();
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // A line for standard error when the run cannot be drawn on this
    // terminal (too small, or of a type that has no colours or cursor
    // moves), to be said before anything is drawn.
    std::optional<std::string> refusal() const;
    // Raw keys and signal handlers; the terminal is cleared with the first
    // screen.
    void start();
    // The terminal as it was found; the last screen stays visible. After a
    // run that ended `early` the cursor goes below the last screen, so that
    // what is said next (our message, the shell's) stands on a line of its
    // own. Returns a signal that ends the run and arrived too late to be
    // acted on, or 0.
    int restore(bool early);

    // From here on the screen's bytes and the restore's are kept, to go
    // with the run's closing lines in one write by flush(): the end of the
    // run reaches the terminal at once.
    void hold();
    bool holding() const { return holding_; }
    // Whether `fd` is this terminal, so that its lines may join what is
    // kept.
    bool is_this_terminal(int fd) const;
    // A line that would have gone to `fd`, this terminal, added to what is
    // kept; it goes after the terminal is given back, as it would have.
    void hold_line(std::string_view line) { held_ += line; }
    // Writes what is kept.
    void flush();

    // True when standard output is this terminal.
    bool stdout_is_terminal() const { return stdout_is_terminal_; }
    bool has_display() const { return tty_ >= 0; }
    // True when standard output goes to another program, which may write
    // on this terminal itself (quorrinth | cat).
    bool stdout_to_program() const { return stdout_to_program_; }

    void present(const Screen& screen) override;
    bool next(Key& key, bool block) override;
    // Waits about `ns` nanoseconds, answering signals meanwhile.
    void pause(long ns);
    // Takes the signals that have arrived and throws RunEnd when one of
    // them ends the run. A resize or a resume is only noted: the screen is
    // painted again at the next showing or wait.
    void handle_signals();
    // The same in a wait: a screen whose content was lost (a resume, a
    // resize) is also painted again at once.
    void answer_signals();
    // Turns readable when a signal has arrived; -1 before start().
    static int signal_fd();

private:
    void read_size();
    void take_signals();
    void take_signal(int sig);
    void show();
    void paint(const Changes& changes, bool cleared = false);
    void paint_whole();
    void paint_if_owed();
    bool send(std::string_view bytes, bool wait);
    void suspend();
    void fill(int timeout_ms);
    // Where keys are read: the terminal's own descriptor when standard
    // input is this terminal. It never blocks, so keys that Ctrl-C flushed
    // between the wait and the read leave the read empty instead of
    // holding the run in it; and it is ours alone, so the shell's standard
    // input keeps its flags.
    int keys_fd() const;

    int tty_ = -1;           // where the screen is drawn, -1 without a terminal
    pid_t session_ = -1;     // the session that it is the controlling terminal of
    bool keys_raw_ = false;  // standard input is the terminal
    bool started_ = false;
    bool stdout_is_terminal_ = false;
    // Standard output goes to another program, which may write on this
    // terminal itself (quorrinth | cat).
    bool stdout_to_program_ = false;
    SignalBridge signals_;
    RawMode raw_;
    TerminalWriter writer_;
    const Screen* last_ = nullptr;
    FrontBuffer front_;        // what the terminal shows, unless `stale_`
    bool stale_ = true;        // the terminal's content is unknown: a full repaint is due
    bool clear_owed_ = false;  // to be cleared and painted whole, but nothing was to be drawn yet
    int cols_ = Screen::kCols;
    int term_rows_ = Screen::kRows;
    int rows_ = Screen::kRows;  // the screen's rows that the terminal has
    bool small_ = false;        // too small for the screen: a notice stands instead
    bool lf_returns_ = false;   // its output turns a line feed into a return and a line feed
    bool notice_up_ = false;
    int ending_ = 0;  // a signal that ends the run, once it has come
    bool holding_ = false;
    std::string held_;
    bool held_waits_ = true;  // a terminal that does not take it at once is waited for
    KeyDecoder decoder_;
    KeyQueue queue_;
};

}  // namespace quorrinth
