// A terminal played from a script in place of the system's: the host's
// calls are logged in order ("tcsetattr raw", "write <bytes>",
// "tcsetattr saved", "raise SIGTSTP"), each between the events that led
// to them ("> keys Bob\r", "> SIGTSTP", "> fg"). A wait that would block
// takes the next event of the script; one with nothing left to take fails
// the test at once, with the calls so far. Signals reach the handlers the
// host set, as the kernel would deliver them.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "posix/terminal_system.hpp"

namespace quorrinth {

// Where standard output goes.
enum class StdoutTo { terminal, pipe };

// The terminal and the descriptors as the program finds them.
struct TerminalSetup {
    bool has_terminal = true;        // the process has a controlling terminal
    bool keys_from_terminal = true;  // standard input is it; else a pipe brings the keys
    StdoutTo stdout_to = StdoutTo::terminal;
    bool stderr_to_terminal = true;
    int cols = 80;
    int rows = 25;
    std::vector<int> ignored{};  // signals ignored when the program starts (nohup)
};

// What happens while the program waits.
struct ScriptEvent {
    enum class Kind { keys, signal, resize, fg, input_ends, hang_up, stall, drain };
    Kind kind;
    std::string keys{};
    int sig = 0;
    int cols = 0;
    int rows = 0;
};

// The events, by name.
namespace script {
inline ScriptEvent keys(std::string bytes) { return {ScriptEvent::Kind::keys, std::move(bytes)}; }
inline ScriptEvent signal(int sig) { return {ScriptEvent::Kind::signal, {}, sig}; }
// The window takes a new size (and SIGWINCH comes).
inline ScriptEvent resize(int cols, int rows) { return {ScriptEvent::Kind::resize, {}, 0, cols, rows}; }
// The shell continues the stopped program: what a stop waits for, with a
// resize the only other event it takes.
inline ScriptEvent fg() { return {ScriptEvent::Kind::fg}; }
inline ScriptEvent input_ends() { return {ScriptEvent::Kind::input_ends}; }
// The terminal is gone: reads and writes fail.
inline ScriptEvent hang_up() { return {ScriptEvent::Kind::hang_up}; }
// The terminal takes no more output, until it drains.
inline ScriptEvent stall() { return {ScriptEvent::Kind::stall}; }
inline ScriptEvent drain() { return {ScriptEvent::Kind::drain}; }
}  // namespace script

class ScriptedTerminal final : public TerminalSystem {
public:
    using Event = ScriptEvent;

    explicit ScriptedTerminal(TerminalSetup setup = {}, std::vector<Event> events = {});
    ~ScriptedTerminal() override;
    ScriptedTerminal(const ScriptedTerminal&) = delete;
    ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

    // A signal that comes now, outside any wait (while the sheet prints).
    void signal_now(int sig);
    // A signal that comes right after the call `call` (a late one).
    void signal_after(std::string call, int sig) { signal_after_.emplace_back(std::move(call), sig); }
    // Standard output takes nothing more: its writes fail.
    void fail_stdout() { stdout_fails_ = true; }

    const std::vector<std::string>& calls() const { return calls_; }
    // The calls from the last one that is `first` on, up to the first one
    // after it that is `until` (left out; none: to the end).
    std::vector<std::string> calls_from(std::string_view first, std::string_view until = {}) const;
    // The calls of one kind ("tcsetattr", "write", ...), in order.
    std::vector<std::string> calls_of(std::string_view kind) const;
    // The signal whose default action ended the program, 0 while none has.
    int ended_by() const { return ended_by_; }
    SignalHandler handler(int sig) const;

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

    // The descriptor of the terminal the program opens.
    static constexpr int kTerminal = 1000;

private:
    void log(std::string call);
    int keys_fd() const { return setup_.has_terminal && setup_.keys_from_terminal ? kTerminal : 0; }
    short readiness(int fd, short events) const;
    // Takes the next event of the script and logs it.
    Event take();
    void apply(const Event& event);
    void deliver(int sig);
    // Stopped until the script continues it.
    void stop();

    TerminalSetup setup_;
    std::deque<Event> script_;
    std::vector<std::string> calls_;
    std::vector<std::pair<std::string, int>> signal_after_;
    termios found_{};  // the modes the terminal has at the start
    termios modes_{};
    std::string input_;  // typed and not read yet
    bool input_ended_ = false;
    // The terminal takes output (up), takes none for now (stalled), or is
    // gone, for input as well (hung up).
    enum class Link { up, stalled, hung_up };
    Link link_ = Link::up;
    bool stdout_fails_ = false;
    bool ran_out_ = false;  // a wait found the script empty
    std::map<int, SignalHandler> handlers_;
    std::set<int> blocked_;
    std::set<int> pending_;  // came while blocked
    int ended_by_ = 0;
    bool opened_ = false;
};

// Bytes as a reader sees them in a message: control characters escaped.
std::string visible_bytes(std::string_view bytes);

// Whether `calls` are `expected`, one for one; an expected call may stand
// for any bytes with "…" (ellipsis). Says where they part, and both
// lists, when they do.
::testing::AssertionResult calls_are(const std::vector<std::string>& calls, const std::vector<std::string>& expected);

}  // namespace quorrinth
