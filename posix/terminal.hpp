// The console on a Unix terminal: the screen painted with ANSI sequences
// on the controlling terminal, keys read raw from standard input, and
// the terminal given back as it was found on every way out.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/front_buffer.hpp"
#include "console/key_decoder.hpp"
#include "console/keys.hpp"
#include "console/run_end.hpp"

namespace quorrinth {

class Terminal final : public Display, public KeySource {
public:
    static constexpr int kNeedCols = 80;
    static constexpr int kNeedRows = 24;

    Terminal();
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // A line for standard error when the terminal is too small, before
    // anything is drawn.
    std::optional<std::string> size_problem() const;
    // Raw keys, signal handlers, a cleared terminal.
    void start();
    // The terminal as it was found; the last screen stays visible.
    // Returns a signal that ends the run and arrived too late to be acted
    // on, or 0.
    int restore();

    // True when standard output is this terminal.
    bool stdout_is_terminal() const { return stdout_is_terminal_; }
    bool has_display() const { return tty_ >= 0; }

    void present(const Screen& screen) override;
    bool next(Key& key, bool block) override;
    // Waits about `ns` nanoseconds, answering signals meanwhile.
    void pause(long ns);
    // Acts on a signal that has arrived (throws RunEnd for the ones that
    // end the run).
    void handle_signals();
    // Turns readable when a signal has arrived; -1 before start().
    int signal_fd() const;

    // Figures for the benchmark: write calls made to the terminal.
    long writes() const { return writes_; }

private:
    void enter_raw();
    void leave_raw();
    void repaint();
    void write_all(const std::string& bytes);
    void suspend();
    bool fill(int timeout_ms);

    int tty_ = -1;  // where the screen is drawn, -1 without a terminal
    bool keys_raw_ = false;   // standard input is the terminal
    bool raw_on_ = false;
    bool started_ = false;
    bool stdout_is_terminal_ = false;
    bool input_ended_ = false;
    termios saved_{};
    const Screen* last_ = nullptr;
    FrontBuffer front_;  // what the terminal shows
    int rows_ = 25;
    KeyDecoder decoder_;
    std::vector<Key> queue_;
    std::size_t queue_pos_ = 0;
    long writes_ = 0;
};

}  // namespace quorrinth
