// The calls that the console host makes to the Windows console: the
// screen's cells, cursor, colours and title, the keyboard's modes and
// input, the control events (Ctrl-C, Ctrl-Break, the window closing) and
// the waits for them, and the standard handles. RealConsoleSystem passes
// each one to Windows; the tests put a scripted console in its place.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/byte_reader.hpp"

namespace quorrinth {

// The standard handles.
enum class Stream { input, output, error };

class ConsoleSystem {
public:
    virtual ~ConsoleSystem() = default;

    /// Whether the standard handle is there at all (not null or invalid).
    virtual bool is_open(Stream stream) = 0;
    /// Whether it is the console (GetConsoleMode takes it).
    virtual bool is_console(Stream stream) = 0;

    /// Reads the console's screen (CONOUT$): its size, window, cursor and
    /// colours; false when the program has no console screen.
    virtual bool screen_info(CONSOLE_SCREEN_BUFFER_INFO& info) = 0;
    /// Writes `cells`, `size.X` to a row, into `region` of the screen.
    virtual void write_cells(const std::vector<CHAR_INFO>& cells, COORD size, SMALL_RECT region) = 0;
    /// Writes `text` on the screen at its cursor, as WriteConsoleW does.
    virtual void write_text(std::wstring_view text) = 0;
    /// The colours that text written from now on takes.
    virtual void set_attributes(WORD attributes) = 0;
    /// Reads the cursor's size and visibility; false when they cannot be read.
    virtual bool get_cursor(CONSOLE_CURSOR_INFO& cursor) = 0;
    virtual void set_cursor(const CONSOLE_CURSOR_INFO& cursor) = 0;
    virtual void move_cursor(COORD at) = 0;
    /// The window's title (GetConsoleTitleW); empty when it has none.
    virtual std::wstring title() = 0;
    virtual void set_title(const std::wstring& title) = 0;

    /// Reads the input modes of the console's keyboard (stdin); false when
    /// stdin is not the console.
    virtual bool get_modes(DWORD& modes) = 0;
    /// Sets them; false when they were not set.
    virtual bool set_modes(DWORD modes) = 0;
    /// Drops the input that waits unread.
    virtual void drop_input() = 0;
    /// Reads the console input events that wait, without waiting (none when
    /// none waits); false when the console cannot be read.
    virtual bool read_input(std::vector<INPUT_RECORD>& records) = 0;
    /// Returns the bytes that came on stdin (a file or a pipe) since the last
    /// call; sets `ended` once it is over.
    virtual std::string read_bytes(bool& ended) = 0;

    /// From now on Ctrl-C, Ctrl-Break and the closing of the window are
    /// the program's to answer, not Windows' to end it by.
    virtual void catch_control_events() = 0;
    /// Returns the first of them that came (CTRL_C_EVENT, CTRL_BREAK_EVENT,
    /// CTRL_CLOSE_EVENT); nothing before one has.
    virtual std::optional<DWORD> control_event() = 0;

    // What ended a wait.
    enum class Woken { control_event, input, timed_out, failed };
    /// Waits up to `timeout_ms` (INFINITE: as long as it takes) for a control
    /// event and, with `for_input`, for stdin to bring something.
    virtual Woken wait(bool for_input, DWORD timeout_ms) = 0;

    /// Writes all of `bytes` to stdout or stderr when it is a file or a
    /// pipe; false when not all of them went.
    virtual bool write(Stream stream, std::string_view bytes) = 0;

    /// Whether the console's window closes as the program ends: a window
    /// made for the program alone (as Explorer makes for a double-click),
    /// its input the console's keys. Not when the program was started from
    /// a console that stays, nor under wine on a Unix terminal.
    virtual bool closes_at_exit() = 0;
};

// Windows' own calls.
class RealConsoleSystem final : public ConsoleSystem {
public:
    RealConsoleSystem();
    ~RealConsoleSystem() override;
    RealConsoleSystem(const RealConsoleSystem&) = delete;
    RealConsoleSystem& operator=(const RealConsoleSystem&) = delete;

    bool is_open(Stream stream) override;
    bool is_console(Stream stream) override;
    bool screen_info(CONSOLE_SCREEN_BUFFER_INFO& info) override;
    void write_cells(const std::vector<CHAR_INFO>& cells, COORD size, SMALL_RECT region) override;
    void write_text(std::wstring_view text) override;
    void set_attributes(WORD attributes) override;
    bool get_cursor(CONSOLE_CURSOR_INFO& cursor) override;
    void set_cursor(const CONSOLE_CURSOR_INFO& cursor) override;
    void move_cursor(COORD at) override;
    std::wstring title() override;
    void set_title(const std::wstring& title) override;
    bool get_modes(DWORD& modes) override;
    bool set_modes(DWORD modes) override;
    void drop_input() override;
    bool read_input(std::vector<INPUT_RECORD>& records) override;
    std::string read_bytes(bool& ended) override;
    void catch_control_events() override;
    std::optional<DWORD> control_event() override;
    Woken wait(bool for_input, DWORD timeout_ms) override;
    bool write(Stream stream, std::string_view bytes) override;
    bool closes_at_exit() override;

private:
    static HANDLE handle(Stream stream);
    // Stdin when it is a file or a pipe, read by a thread of its own from
    // the first wait or read on.
    ByteReader& bytes();

    const HANDLE screen_;           // CONOUT$, INVALID_HANDLE_VALUE when there is no console
    const bool keys_from_console_;  // stdin is the console, else a file or a pipe
    std::unique_ptr<ByteReader> bytes_;
};

}  // namespace quorrinth
