// The console on Windows: the screen written into the console's cells with
// the classic Console API, keys read as console input events (or as bytes
// when stdin is a file or a pipe), Ctrl-C, Ctrl-Break and the closing of
// the window answered in the wait, the window titled for the run, and the
// console restored as it was found on every way out. Every call to the
// console goes through a ConsoleSystem.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/front_buffer.hpp"
#include "console/key_decoder.hpp"
#include "console/key_queue.hpp"
#include "console/keys.hpp"
#include "console/run_end.hpp"
#include "windows/console_system.hpp"
#include "windows/key_events.hpp"

namespace quorrinth {

// The window's title while the program runs.
inline constexpr const wchar_t* kWindowTitle = L"Quorrinth";

class WindowsConsole final : public Display, public KeySource {
public:
    explicit WindowsConsole(ConsoleSystem& system);
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    /// Returns the line for stderr when the run cannot be drawn in this
    /// console's window (too small), to be written before anything is drawn.
    std::optional<std::string> refusal() const;
    /// Takes console input as keys, catches Ctrl-C, Ctrl-Break and the
    /// closing of the window, shows the cursor and titles the window
    /// "Quorrinth".
    void start();
    /// Restores the console's input mode, colours, cursor and title as they
    /// were found, the cursor under the last screen whether or not the run
    /// ended `early`. Returns an end by SIGINT when Ctrl-C, Ctrl-Break or
    /// the closing of the window came (before, or too late to be acted on).
    std::optional<RunEnd> restore(bool early);

    /// Whether stdout is this console's screen.
    bool stdout_is_display() const { return stdout_is_display_; }
    bool has_display() const { return has_display_; }

    void present(const Screen& screen) override;
    bool next(Key& key, bool block) override;
    /// Sleeps about `ns` nanoseconds, answering Ctrl-C meanwhile.
    void pause(long ns);
    /// Throws RunEnd when Ctrl-C, Ctrl-Break or the closing of the window
    /// has come.
    void end_if_interrupted();

    /// Shows "Press any key to close this window." under what the console
    /// shows and waits for a key pressed after it, Ctrl-C, Ctrl-Break, the
    /// closing of the window or the end of the console's input.
    void wait_for_key_to_close();

private:
    // Where the run is, as the console sees it:
    //
    //   Ready --start()--> Running --restore()--> Done
    //
    // Running: the console's keys as the run's, Ctrl-C answered by the
    // program, the cursor shown, the window titled "Quorrinth".
    enum class Phase { Ready, Running, Done };

    // What the console's window shows, as far as the run knows:
    //
    //   any --start(), the window moved or its rows changed--> Unknown
    //   any --present() while the window is too small--> Notice (written again each time)
    //   Unknown, Notice --present()--> Screen (the whole window written)
    //   Screen --present()--> Screen (what changed)
    enum class Shows {
        Unknown,  // not known: all is written again
        Screen,   // the screen, as `front_` holds it, at `shown_`
        Notice,   // the notice that the window is too small
    };

    struct Window {
        int left = 0;
        int top = 0;
        int cols = 0;
        int rows = 0;
    };
    std::optional<Window> window() const;
    void write_cells(const std::vector<CHAR_INFO>& cells, int left, int top, int cols, int rows);
    void show_too_small(const Window& w);
    // Waits up to `timeout_ms` for input or a control event and queues the
    // keys that came; returns false when the time ran out.
    bool wait_for_keys(DWORD timeout_ms);
    void read_console_input();
    void read_bytes();

    ConsoleSystem& system_;
    // Found at the start, fixed for the run.
    const bool has_display_;        // the program has a console screen
    const WORD start_attributes_;   // the console's own colours
    const bool console_input_;      // stdin is the console
    const bool stdout_is_display_;  // stdout is the console

    Phase phase_ = Phase::Ready;
    Shows shows_ = Shows::Unknown;
    // What start() changed, as it was found, to restore.
    std::optional<DWORD> found_mode_;
    std::optional<CONSOLE_CURSOR_INFO> found_cursor_;
    std::optional<std::wstring> found_title_;

    const Screen* last_ = nullptr;
    FrontBuffer front_;  // what the console shows when it shows the screen
    Window shown_{};     // where the screen was drawn
    int rows_ = Screen::kRows;

    KeyEvents key_events_;
    KeyDecoder decoder_;  // for bytes from a file or a pipe
    KeyQueue queue_;
};

}  // namespace quorrinth
