// The console on Windows: the screen written into the console's cells
// through the classic Console API, keys read as console input events
// (or as bytes when standard input is a file or a pipe), Ctrl-C, Ctrl-
// Break and the closing of the window answered in the wait, and the
// console given back as it was found on every way out.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/front_buffer.hpp"
#include "console/key_decoder.hpp"
#include "console/key_queue.hpp"
#include "console/keys.hpp"
#include "windows/byte_reader.hpp"
#include "windows/key_events.hpp"

namespace quorrinth {

// The status of a run that Ctrl-C, Ctrl-Break or the closing of the
// window ended, as Windows gives it to a program it ends that way.
inline const int kControlExitStatus = static_cast<int>(STATUS_CONTROL_C_EXIT);

class WindowsConsole final : public Display, public KeySource {
public:
    static constexpr int kNeedCols = 80;
    static constexpr int kNeedRows = 24;

    WindowsConsole();
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    // A line for standard error when the window is too small, before
    // anything is drawn.
    std::optional<std::string> size_problem() const;
    // Console input as keys, Ctrl-C answered by the program.
    void start();
    // The console's input mode, colours and cursor as they were found,
    // the cursor under the last screen. True when Ctrl-C, Ctrl-Break or
    // the closing of the window came too late to end the run.
    bool restore();

    bool stdout_is_console() const { return stdout_is_console_; }
    bool has_display() const { return out_ != INVALID_HANDLE_VALUE; }

    void present(const Screen& screen) override;
    bool next(Key& key, bool block) override;
    // Waits about `ns` nanoseconds, answering Ctrl-C meanwhile.
    static void pause(long ns);
    // Ends the run (throws RunEnd) when Ctrl-C, Ctrl-Break or the closing
    // of the window has come.
    static void handle_control();

    // True when the console closes as the program ends: a window made for
    // the program alone (as Explorer makes for a double-click), its input
    // the console's keys. Not so when the program was started from a
    // console that stays, nor under wine on a Unix terminal.
    static bool closes_at_exit();
    // Shows "Press any key to close this window." under what the console
    // shows and waits for a key pressed after it, Ctrl-C, Ctrl-Break, the
    // closing of the window or the end of the console's input.
    static void wait_for_key_to_close();

private:
    struct Window {
        int left = 0;
        int top = 0;
        int cols = 0;
        int rows = 0;
    };
    std::optional<Window> window() const;
    void write_cells(const std::vector<CHAR_INFO>& cells, int left, int top, int cols, int rows);
    void show_too_small(const Window& w);
    bool fill(DWORD timeout_ms);
    void read_console_input();
    void read_bytes();

    HANDLE out_ = INVALID_HANDLE_VALUE;  // the console's screen, when there is one
    HANDLE in_ = INVALID_HANDLE_VALUE;   // standard input
    bool console_input_ = false;         // standard input is the console
    bool stdout_is_console_ = false;
    bool started_ = false;
    bool mode_set_ = false;
    DWORD saved_mode_ = 0;
    WORD start_attributes_ = 0x07;
    CONSOLE_CURSOR_INFO saved_cursor_{};
    bool cursor_saved_ = false;

    const Screen* last_ = nullptr;
    FrontBuffer front_;    // what the console shows
    bool unknown_ = true;  // what the console shows is not known: all is written again
    Window shown_{};       // where the screen was drawn
    int rows_ = Screen::kRows;

    KeyEvents key_events_;
    KeyDecoder decoder_;  // for bytes from a file or a pipe
    std::unique_ptr<ByteReader> bytes_;
    KeyQueue queue_;
};

}  // namespace quorrinth
