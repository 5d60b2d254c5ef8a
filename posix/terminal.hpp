// The console on a Unix terminal: the screen painted with ANSI sequences
// on the controlling terminal at its size, keys read raw from stdin, and
// the terminal restored as it was found on every way out. Its parts,
// RawMode, SignalBridge and TerminalWriter, make their system calls
// through one TerminalSystem.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/display.hpp"
#include "console/front_buffer.hpp"
#include "console/key_decoder.hpp"
#include "console/key_queue.hpp"
#include "console/keys.hpp"
#include "console/run_end.hpp"
#include "posix/raw_mode.hpp"
#include "posix/signal_bridge.hpp"
#include "posix/terminal_system.hpp"
#include "posix/terminal_writer.hpp"

namespace quorrinth {

class Terminal final : public Display, public KeySource {
public:
    explicit Terminal(TerminalSystem& system);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    /// Returns the line for stderr when the run cannot be drawn on this
    /// terminal (too small, or a TERM without colours or cursor moves), to
    /// be written before anything is drawn.
    std::optional<std::string> refusal() const;
    /// Makes the keys raw and catches the signals; the terminal is cleared
    /// with the first screen.
    void start();
    /// Restores the terminal as it was found, the last screen left visible;
    /// after a run that ended `early`, the cursor goes below it, so that
    /// what is written next (our message, the shell's) stands on a line of
    /// its own. Returns an end by signal when a signal that ends the run has
    /// come (before, or too late to be acted on).
    std::optional<RunEnd> restore(bool early);

    /// Keeps the screen's and the restore's bytes from here on, to go with
    /// the run's closing lines in one write in flush().
    void start_keeping();
    bool keeping() const { return phase_ == Phase::Ending || phase_ == Phase::Restored; }
    /// Whether `fd` is this terminal, so that lines to it may join what is
    /// kept.
    bool is_this_terminal(int fd) const;
    /// Adds a line meant for this terminal to what is kept; it goes after
    /// the restore's bytes, as it would have.
    void keep_line(std::string_view line) { kept_ += line; }
    /// Writes what is kept; once the terminal is restored, nothing more is
    /// kept.
    void flush();

    /// Whether stdout is this terminal.
    bool stdout_is_display() const { return stdout_is_display_; }
    bool has_display() const { return tty_ >= 0; }
    /// Whether stdout goes to another program, which may write on this
    /// terminal itself (quorrinth | cat).
    bool stdout_to_program() const { return stdout_to_program_; }

    void present(const Screen& screen) override;
    bool next(Key& key, bool block) override;
    /// Sleeps about `ns` nanoseconds, answering signals meanwhile.
    void pause(long ns);
    /// Acts on the signals that have come, and throws RunEnd when one of
    /// them ends the run. A resize or a resume is only noted: the screen is
    /// painted again at the next present() or key wait.
    void end_if_interrupted();
    /// The same in a wait, where a screen whose content was lost (a resize,
    /// a resume) is also painted again at once.
    void end_if_interrupted_in_wait();
    /// The same in a wait that is not for the user (the spool's, stdout's);
    /// but while stdout goes to another program, a lost screen waits for
    /// its next change: that program writes on this terminal at its own
    /// cursor meanwhile (the closing notice under the last screen), and a
    /// repaint would wipe its text and move its cursor.
    void end_if_interrupted_in_background_wait();
    /// Returns the descriptor that turns readable when a signal has come;
    /// -1 before start().
    static int signal_fd();

private:
    // Where the run is, as the terminal sees it:
    //
    //   Ready --start()--> Running --start_keeping()--> Ending --restore()--> Restored --flush()--> Done
    //                         |                                                                     ^
    //                         +-----------------------------restore()-------------------------------+
    //
    // Running: raw keys, the signals caught, the screen painted as it
    // changes. Ending and Restored keep every byte for the terminal (and
    // the lines meant for it) until flush(); a stop meanwhile writes them
    // first. Without a terminal, start_keeping() keeps nothing.
    enum class Phase { Ready, Running, Ending, Restored, Done };

    // What the terminal shows, as far as the run knows; every move below
    // is made in show() and paint() but the first, lose_content().
    //
    //   any --start(), a resize, a resume, a stop; a write that did not all go--> Unknown
    //   Unknown, Deferred, Notice --show(), the screen still untouched--> Deferred
    //   Unknown, Deferred, Notice --show(); a wait, when Deferred--> Screen (cleared, painted whole)
    //   Screen --show()--> Screen (what changed)
    //   any --show() while too small--> Notice (sent once)
    //
    // A paint whose bytes did not all go leaves Unknown instead of Screen.
    enum class Shows {
        // Not known: what stood there before the run, or content lost.
        Unknown,
        // As Unknown, but the screen has nothing on it yet (at start): the
        // clear and the paint wait for its first text, or for a wait, so
        // that the first screen goes in one write.
        Deferred,
        Screen,  // the screen, as `front_` holds it
        Notice,  // the notice that the terminal is too small
    };

    void read_size();
    void read_signals();
    void act_on_signal(int sig);
    void lose_content();
    void show();
    void paint(const Changes& changes, bool cleared = false);
    void paint_whole();
    void paint_if_deferred();
    bool send(std::string_view bytes, bool wait);
    void write_kept();
    std::string below_last_screen() const;
    void suspend();
    // Waits up to `timeout_ms` (-1: for as long as it takes) for keys or a
    // signal, acts on the signals and queues the keys.
    void wait_for_keys(int timeout_ms);
    // Where keys are read: the terminal's own descriptor when stdin is
    // this terminal. It never blocks, so keys that Ctrl-C flushed between
    // the wait and the read leave the read empty instead of holding the run
    // in it; and it is ours alone, so the shell's stdin keeps its flags.
    int keys_fd() const;

    // Returns the terminal's columns and rows, when it tells them.
    std::optional<std::pair<int, int>> size_of() const;

    TerminalSystem& system_;
    // Found at the start, fixed for the run.
    const int tty_ = -1;            // where the screen is drawn, -1 without a terminal
    const pid_t session_ = -1;      // the session that it is the controlling terminal of
    const bool keys_raw_;           // stdin is the terminal
    const bool stdout_is_display_;  // stdout is the terminal
    // Stdout goes to another program, which may write on this terminal
    // itself (quorrinth | cat).
    const bool stdout_to_program_;

    SignalBridge signals_;
    RawMode raw_;
    TerminalWriter writer_;
    Phase phase_ = Phase::Ready;
    Shows shows_ = Shows::Unknown;
    const Screen* last_ = nullptr;
    FrontBuffer front_;  // what the terminal shows when it shows the screen
    // The terminal's size, read at the start and at each resize or resume,
    // whatever it shows.
    int cols_ = Screen::kCols;
    int term_rows_ = Screen::kRows;
    int rows_ = Screen::kRows;  // the screen's rows that the terminal has
    bool small_ = false;        // too small for the screen: the notice stands instead
    // Read from its modes at the start: its output turns a line feed into
    // CR LF.
    bool lf_returns_ = false;
    // A signal that ends the run, once it has come, in whatever phase:
    // from then on nothing more is shown or waited for.
    int ending_ = 0;
    // What is kept from start_keeping() on, and whether its write may wait
    // for a terminal that does not take it at once: not when a part of it
    // would not have waited (the restore after an early end).
    std::string kept_;
    bool kept_waits_ = true;
    KeyDecoder decoder_;
    KeyQueue queue_;
};

}  // namespace quorrinth
