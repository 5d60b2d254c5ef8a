// Runs the real program on a real pseudo-terminal and reads its screen
// back through a terminal emulator (libvterm): characters, colours,
// cursor. Between the harness and the program stands a small stand-in
// shell, so the program runs in a foreground process group of its own as
// under job control (Ctrl-Z can stop it).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/colour.hpp"
#include "tests/posix/e2e/process_state.hpp"

struct VTerm;
struct VTermScreen;

namespace quorrinth::e2e {

struct SessionOptions {
    std::vector<std::string> argv;  // empty: the program, its clock frozen at kFrozenTime
    std::vector<std::string> args;  // then the program's arguments
    std::vector<std::string> env;   // NAME=value added to the environment; NAME alone removes it
    std::string cwd;                // where it runs; empty: a new temporary folder
    int cols = 80;
    int rows = 25;
    bool keys_from_pipe = false;  // standard input a pipe instead of the terminal
    bool stdout_to_pipe = false;  // standard output a pipe instead of the terminal
    bool stderr_to_pipe = true;   // standard error captured apart
    // PATH holds only a folder of the session's own with this shell
    // script as `lp`, or no `lp` at all when it is empty (so that no test
    // prints on the machine's printer by chance); unset, the machine's PATH.
    // The script itself runs with the system's PATH (/usr/bin:/bin).
    std::optional<std::string> lp = std::string();
    // Shell words run before the program in the same process, such as
    // "ulimit -f 1;" or "exec >&-;".
    std::string wrap;
};

// The frozen time used end to end; its low 16 bits are 1000.
inline constexpr const char* kFrozenTime = "2026-12-22 23:12:40";
inline constexpr const char* kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// How long a wait goes on while the program is busy: only a hang gets
// there, since a wait ends at once when the program ends or waits for
// input with another screen than the awaited one.
inline constexpr int kWaitMs = 10000;

class PtySession {
public:
    explicit PtySession(SessionOptions options = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Types bytes on the terminal (or into the key pipe).
    void type(const std::string& bytes);
    void close_keys();     // end of input on the key pipe
    void signal(int sig);  // to the program
    void resize(int cols, int rows);

    // Every wait reads what the program draws until `done` holds, and
    // fails at once, with what the run shows (account()), when it cannot
    // hold any more: the program has ended, or it waits for input (keys,
    // a signal, a resize) with everything it wrote read, or it is stopped.
    // `timeout_ms` guards against a program that hangs while busy.
    ::testing::AssertionResult wait_until(const std::function<bool()>& done, int timeout_ms = kWaitMs,
                                          const std::string& what = "the test's condition");
    ::testing::AssertionResult wait_for_text(int x, int y, const std::string& text, int timeout_ms = kWaitMs);
    // A text can show before the rest of the same write has been read: the
    // cursor that a screen leaves, shown, is waited for.
    ::testing::AssertionResult wait_for_cursor(int x, int y, int timeout_ms = kWaitMs);
    // Reads until everything the program has written so far is read: a
    // mark written on the terminal behind it comes back (and is taken out).
    // Returns whether it came back.
    bool catch_up(int timeout_ms = kWaitMs);
    // Nobody reads what the program writes until read_again(), as with a
    // stalled link or a frozen emulator: the terminal fills up.
    void stop_reading() { reading_ = false; }
    void read_again() { reading_ = true; }
    // While nobody reads: fills the terminal's output until it takes no
    // more, so that the program's next write waits.
    void fill_output();
    // Writes `text` on the terminal as a shell would (behind what the
    // program wrote), and reads until it has come.
    void shell_says(const std::string& text);

    // The program's own counts of its input and output (also the write
    // calls that the terminal refused).
    ProcessIo io() const { return io_of(program_); }
    // Keys typed on the terminal that the program has not read yet.
    int unread_keys() const;
    // The ids of the program's child processes (lp while it prints).
    std::vector<pid_t> children() const { return children_of(program_); }

    std::string row(int y) const;  // row y (from 1) as UTF-8
    std::string text_at(int x, int y, std::size_t n) const;
    int fg(int x, int y) const;  // a Colour, or kHostColour for the terminal's own
    int bg(int x, int y) const;
    int cursor_x() const;
    int cursor_y() const;
    bool cursor_visible() const { return cursor_visible_; }

    // Waits for the program to end; the raw wait status, or -1 when it
    // has not ended: it waits for input or is stopped, or the time ran out.
    int wait_exit(int timeout_ms = kWaitMs);
    // Waits for the end and holds it to an exit with `code`, or an end by
    // the signal `sig`; on anything else, what the run shows.
    ::testing::AssertionResult exits_with(int code, int timeout_ms = kWaitMs);
    ::testing::AssertionResult killed_by(int sig, int timeout_ms = kWaitMs);
    ::testing::AssertionResult wait_stopped(int timeout_ms = kWaitMs);  // the program was stopped (Ctrl-Z)
    void resume();                                                      // continues a stopped program

    // What the run shows: how the program ended or what it is doing, its
    // standard error and output, and the screen.
    std::string account();

    std::string stty() const;  // the terminal's modes now, read from the pty
    const std::string& stty_before() const { return stty_before_; }
    std::string stderr_text();  // what the program wrote on standard error
    std::string stdout_text();  // with stdout_to_pipe
    const std::string& raw_output() const { return raw_; }
    const std::string& cwd() const { return cwd_; }
    pid_t pid() const { return program_; }

private:
    void pump(int timeout_ms);
    void pump_until(const std::function<bool()>& done, int timeout_ms);
    void take(const char* bytes, std::size_t n);
    void hear_shell();
    void finish_end(long until_ms);
    Activity settled();
    std::string doing();
    std::string details();
    ::testing::AssertionResult missed(const std::string& what, const std::string& why);
    static std::string drain(int& fd, std::string& into);

    int master_ = -1;
    int slave_ = -1;
    int keys_ = -1;
    int err_ = -1;
    int out_ = -1;
    int status_ = -1;
    pid_t shell_ = -1;
    pid_t program_ = -1;
    SessionInputs inputs_;
    int stops_ = 0;  // stops the shell told of that no wait_stopped has taken
    // Running; the shell's end of the status pipe closed, so it has ended;
    // its status taken and the terminal read to the end.
    enum class End { Running, ShellEnded, Taken };
    End end_ = End::Running;
    int exit_status_ = 0;
    bool made_cwd_ = false;
    std::string cwd_;
    std::string slave_name_;
    std::string stty_before_;
    std::string held_;  // the start of what may be the catch-up mark
    enum class Mark { None, OnItsWay, Back };
    Mark mark_ = Mark::None;
    std::string raw_;
    std::string err_text_;
    std::string out_text_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursor_visible_ = true;
    bool reading_ = true;
};

// The path of the built program.
std::string program_path();

}  // namespace quorrinth::e2e
