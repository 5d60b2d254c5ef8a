// A Windows console played from a script in place of the system's: the
// host's calls that change the console or write to it are logged in order
// ("SetConsoleMode keys", "SetConsoleTitle Quorrinth", "WriteConsoleOutput
// 80x25 at 0,0", "SetConsoleMode found"), each after the events that led
// to them ("> keys Bob\r", "> Ctrl-C", "> resize 60x20"). A wait that
// would block takes the next event of the script; one with nothing left
// fails the test at once, with the calls so far. The screen is kept as a
// console keeps it, cell by cell, so that what the host wrote can be read
// back.
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "windows/console_system.hpp"

namespace quorrinth {

// Where the keys come from, and where standard output and standard error
// go.
enum class KeysFrom { console, pipe, nothing };

// The console and the standard handles as the program finds them.
struct ConsoleSetup {
    bool has_console = true;  // a console screen (CONOUT$)
    KeysFrom keys = KeysFrom::console;
    bool stdout_to_console = true;  // else a pipe
    bool stderr_to_console = true;
    int cols = 80;  // the window, and the screen behind it
    int rows = 25;
    WORD attributes = 0x1E;  // the console's own colours: yellow on blue
    bool cursor_visible = false;
    // The keyboard's modes: as cmd leaves them.
    DWORD modes = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                  ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
    std::wstring title = L"Command Prompt";
    bool closes_at_exit = false;  // a window of the program's own
};

// What happens while the program waits.
struct ConsoleEvent {
    enum class Kind { keys, control, resize, input_ends };
    Kind kind;
    std::string keys{};  // UTF-8: each character a key pressed and let go
    DWORD control = 0;
    int cols = 0;
    int rows = 0;
};

// The events, by name.
namespace script {
inline ConsoleEvent keys(std::string text) { return {ConsoleEvent::Kind::keys, std::move(text)}; }
inline ConsoleEvent ctrl_c() { return {ConsoleEvent::Kind::control, {}, CTRL_C_EVENT}; }
inline ConsoleEvent ctrl_break() { return {ConsoleEvent::Kind::control, {}, CTRL_BREAK_EVENT}; }
inline ConsoleEvent window_closed() { return {ConsoleEvent::Kind::control, {}, CTRL_CLOSE_EVENT}; }
// The window and its screen take a new size.
inline ConsoleEvent resize(int cols, int rows) { return {ConsoleEvent::Kind::resize, {}, 0, cols, rows}; }
// The console cannot be read any more, or the pipe has ended.
inline ConsoleEvent input_ends() { return {ConsoleEvent::Kind::input_ends}; }
}  // namespace script

class ScriptedConsole final : public ConsoleSystem {
public:
    explicit ScriptedConsole(ConsoleSetup setup = {}, std::vector<ConsoleEvent> events = {});

    // A control event that comes now, outside any wait (while the sheet
    // prints).
    void control_now(DWORD event);
    // One that comes right after the first call logged that starts with
    // `call` (too late for the run to act on it).
    void control_after(std::string call, DWORD event) { control_after_.emplace_back(std::move(call), event); }
    // Standard output takes nothing more: its writes fail.
    void fail_stdout() { stdout_fails_ = true; }

    const std::vector<std::string>& log() const { return log_; }
    // The log, a call a line, for a failure's message.
    std::string log_text() const;
    // Whether every event of the script has been taken.
    bool script_done() const { return events_.empty(); }

    // The console as it is now.
    DWORD modes() const { return modes_; }
    const std::wstring& title_now() const { return title_; }
    WORD attributes() const { return attributes_; }
    bool cursor_visible() const { return cursor_.bVisible != FALSE; }
    COORD cursor_at() const { return at_; }
    // Row `y` of the screen (from 1) as UTF-8, and the attribute of a cell.
    std::string row(int y) const;
    WORD attribute_at(int x, int y) const;
    const std::string& stdout_bytes() const { return stdout_; }
    const std::string& stderr_bytes() const { return stderr_; }

    bool is_open(Stream stream) override;
    bool is_console(Stream stream) override;
    bool screen_info(CONSOLE_SCREEN_BUFFER_INFO& info) override;
    void write_cells(const std::vector<CHAR_INFO>& cells, COORD size, SMALL_RECT region) override;
    void write_text(std::wstring_view text) override;
    void set_attributes(WORD attributes) override;
    bool get_cursor(CONSOLE_CURSOR_INFO& cursor) override;
    void set_cursor(const CONSOLE_CURSOR_INFO& cursor) override;
    void move_cursor(COORD at) override;
    std::wstring title() override { return title_; }
    void set_title(const std::wstring& title) override;
    bool get_modes(DWORD& modes) override;
    bool set_modes(DWORD modes) override;
    void drop_input() override;
    bool read_input(std::vector<INPUT_RECORD>& records) override;
    std::string read_bytes(bool& ended) override;
    void catch_control_events() override;
    std::optional<DWORD> control_event() override { return control_; }
    Woken wait(bool for_input, DWORD timeout_ms) override;
    bool write(Stream stream, std::string_view bytes) override;
    bool closes_at_exit() override { return setup_.closes_at_exit; }

private:
    void call(std::string line);
    void take_event();
    void resize_screen(int cols, int rows);
    void put(wchar_t ch);
    bool input_waits() const { return !records_.empty() || !bytes_.empty() || (ended_ && !end_told_); }

    ConsoleSetup setup_;
    std::deque<ConsoleEvent> events_;
    std::vector<std::string> log_;
    std::vector<std::pair<std::string, DWORD>> control_after_;
    bool stdout_fails_ = false;

    DWORD modes_;
    std::wstring title_;
    WORD attributes_;
    CONSOLE_CURSOR_INFO cursor_{};
    COORD at_{0, 0};
    int cols_;
    int rows_;
    std::vector<CHAR_INFO> cells_;
    bool catching_ = false;
    std::optional<DWORD> control_;

    std::deque<INPUT_RECORD> records_;  // console input not read yet
    std::string bytes_;                 // piped input not read yet
    bool ended_ = false;                // the input has ended
    bool end_told_ = false;             // and a read has said so
    std::string stdout_;
    std::string stderr_;
};

}  // namespace quorrinth
