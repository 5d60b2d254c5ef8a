/*
 * Draws the screen model into the visible part of the console's buffer and turns console events or
 * stdin's bytes into keys in one queue. start() saves what it changes and restore() puts it back,
 * with present(), next() and pause() meant for the time between. present() keeps a pointer to the
 * last screen, through which a resize noticed during a wait for keys draws it again and restore()
 * places the cursor. A control event leaves next() and pause() as a thrown RunEnd.
 */
#include "windows/console_host.hpp"

#include <algorithm>
#include <csignal>

#include "console/run_end.hpp"
#include "windows/cell_block.hpp"

namespace quorrinth {

namespace {

// Processed input makes Ctrl-C a control event instead of a key, and window input brings the
// resize records that read_console_input() looks for. Line input and echo are left out, so keys
// come without Enter and are not written over the screen.
constexpr DWORD kKeyMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;

// The colours that the screen shows text in (light gray on black where
// there is none).
WORD colours_of(ConsoleSystem& system) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!system.screen_info(info)) return 0x07;
    // The low byte holds both colours; the bits above it are other cell flags. An underlined
    // 0x8007 gives 0x07.
    return info.wAttributes & 0xFF;
}

std::string too_small_text() {
    return "the console window must be at least " + std::to_string(Screen::kLeastCols) + " columns by " +
           std::to_string(Screen::kLeastRows) + " rows";
}

}  // namespace

// Members are initialised in the order of their declaration, so has_display_ is already set when
// stdout_is_display_ reads it.
WindowsConsole::WindowsConsole(ConsoleSystem& system)
    : system_(system),
      has_display_([&system] {
          CONSOLE_SCREEN_BUFFER_INFO info{};
          return system.screen_info(info);
      }()),
      start_attributes_(colours_of(system)),
      console_input_(system.is_console(Stream::input)),
      stdout_is_display_(has_display_ && system.is_console(Stream::output)) {}

WindowsConsole::~WindowsConsole() { restore(true); }

std::optional<WindowsConsole::Window> WindowsConsole::window() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!system_.screen_info(info)) return std::nullopt;
    // The window's edges are inclusive, hence the + 1: Left 0 and Right 79 make 80 columns.
    return Window{info.srWindow.Left, info.srWindow.Top, info.srWindow.Right - info.srWindow.Left + 1,
                  info.srWindow.Bottom - info.srWindow.Top + 1};
}

std::optional<std::string> WindowsConsole::refusal() const {
    const auto w = window();
    // With no console screen there is no size to refuse.
    if (!w || (w->cols >= Screen::kLeastCols && w->rows >= Screen::kLeastRows)) return std::nullopt;
    return "quorrinth: " + too_small_text() + "; this one is " + std::to_string(w->cols) + " by " +
           std::to_string(w->rows);
}

void WindowsConsole::start() {
    if (phase_ != Phase::Ready) return;
    phase_ = Phase::Running;
    // Done before anything is changed, so that a Ctrl-C from here on is recorded and does not end
    // the process with the console left altered.
    system_.catch_control_events();
    DWORD mode = 0;
    // The old mode is kept only if the new one was set, so restore() undoes nothing that did not
    // happen.
    if (console_input_ && system_.get_modes(mode) && system_.set_modes(kKeyMode)) found_mode_ = mode;
    if (!console_input_ && !system_.is_open(Stream::input)) queue_.end();  // no stdin at all
    CONSOLE_CURSOR_INFO cursor{};
    if (has_display() && system_.get_cursor(cursor)) {
        found_cursor_ = cursor;
        if (!cursor.bVisible) {
            cursor.bVisible = TRUE;
            system_.set_cursor(cursor);
        }
    }
    if (has_display()) {
        found_title_ = system_.title();
        system_.set_title(kWindowTitle);
    }
    shows_ = Shows::Unknown;
}

std::optional<RunEnd> WindowsConsole::restore(bool) {
    // Works once, and only after start(): the destructor's call does nothing when the run has
    // already restored the console.
    if (phase_ != Phase::Running) return std::nullopt;
    phase_ = Phase::Done;
    if (has_display()) {
        system_.set_attributes(start_attributes_);
        if (found_cursor_) system_.set_cursor(*found_cursor_);
        if (last_ != nullptr) {
            // The prompt that follows goes under the last screen's cursor row.
            const int y = std::min(last_->y(), rows_);
            system_.move_cursor(COORD{static_cast<SHORT>(shown_.left), static_cast<SHORT>(shown_.top + y - 1)});
            // In column 1 the prompt can start on this row; elsewhere a line break keeps it off
            // the text.
            if (last_->x() > 1) system_.write_text(L"\r\n");
        }
        if (found_title_) system_.set_title(*found_title_);
    }
    if (found_mode_) {
        system_.set_modes(*found_mode_);
        found_mode_.reset();
    }
    // Asked last, so an event that came while the console was being restored is still reported.
    if (!system_.control_event()) return std::nullopt;
    return RunEnd::by_signal(SIGINT);
}

void WindowsConsole::write_cells(const std::vector<CHAR_INFO>& cells, int left, int top, int cols, int rows) {
    const SMALL_RECT region{static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(left + cols - 1),
                            static_cast<SHORT>(top + rows - 1)};
    system_.write_cells(cells, COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)}, region);
}

// While the window is too small the screen of the run is not shown,
// only a notice to enlarge it, on black as every screen stands and light
// gray as a text-mode console writes; it is shown whole again once it fits.
void WindowsConsole::show_too_small(const Window& w) {
    constexpr WORD kLightGrayOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(w.cols * w.rows));
    for (CHAR_INFO& c : cells) {
        c.Char.UnicodeChar = L' ';
        c.Attributes = kLightGrayOnBlack;
    }
    const std::string text = "Enlarge the window: " + too_small_text() + ".";
    std::size_t i = 0;
    // The text wraps at the window's edge, even inside a word, and is cut when the window is full.
    // At 10 columns, character 10, the last letter of "the", starts the second row.
    for (int y = 0; y < w.rows && i < text.size(); ++y) {
        for (int x = 0; x < w.cols && i < text.size(); ++x) {
            cells[static_cast<std::size_t>(y * w.cols + x)].Char.UnicodeChar = static_cast<WCHAR>(text[i++]);
        }
    }
    write_cells(cells, w.left, w.top, w.cols, w.rows);
    system_.move_cursor(COORD{static_cast<SHORT>(w.left), static_cast<SHORT>(w.top)});
    shows_ = Shows::Notice;
}

void WindowsConsole::present(const Screen& screen) {
    // Kept even when nothing can be drawn now, for a later redraw. The screen must therefore
    // outlive its use here, up to restore() or the next present().
    last_ = &screen;
    const auto w = window();
    if (!w) return;
    if (w->cols < Screen::kLeastCols || w->rows < Screen::kLeastRows) {
        show_too_small(*w);
        return;
    }
    const int rows = std::min(w->rows, Screen::kRows);
    // Changes are worked out against what stood at the old place. Once the window has scrolled,
    // say from top 0 to top 5, they no longer fit, and all is written again.
    if (w->left != shown_.left || w->top != shown_.top || rows != rows_) shows_ = Shows::Unknown;
    shown_ = *w;
    rows_ = rows;
    if (shows_ != Shows::Screen) {
        // The whole window: the screen at its top left, blank around it.
        front_.clear();
        // The changes it returns are not needed, as the whole window is written; the call brings
        // front_ level with this screen for the next comparison.
        front_.update(screen, rows_);
        std::vector<CHAR_INFO> cells(static_cast<std::size_t>(w->cols * w->rows));
        for (CHAR_INFO& c : cells) {
            c.Char.UnicodeChar = L' ';
            c.Attributes = start_attributes_;
        }
        const std::vector<CHAR_INFO> model = cell_block(screen, Block{1, 1, Screen::kCols, rows_}, start_attributes_);
        for (int y = 0; y < rows_; ++y) {
            // The two row lengths differ: the model's rows are kCols cells long, the window's
            // w->cols, so cells to the right keep their blanks.
            std::copy_n(model.begin() + y * Screen::kCols, Screen::kCols, cells.begin() + y * w->cols);
        }
        write_cells(cells, w->left, w->top, w->cols, w->rows);
    } else {
        const Changes changes = front_.update(screen, rows_);
        // One rectangle covers all the changes, so unchanged cells between them are written too.
        // Blocks count from 1 and the buffer from 0: with the window at left 0, x0 = 5 is written
        // at column 4.
        const Block b = bounds(changes.spans);
        if (!b.empty())
            write_cells(cell_block(screen, b, start_attributes_), w->left + b.x0 - 1, w->top + b.y0 - 1, b.width(),
                        b.height());
        // Writing cells does not move the console's cursor, so it can stay where it is.
        if (!changes.cursor_moved) return;
    }
    shows_ = Shows::Screen;
    const int y = std::min(screen.y(), rows_);
    system_.move_cursor(COORD{static_cast<SHORT>(w->left + screen.x() - 1), static_cast<SHORT>(w->top + y - 1)});
}

void WindowsConsole::end_if_interrupted() {
    if (system_.control_event()) throw RunEnd::by_signal(SIGINT);
}

void WindowsConsole::pause(long ns) {
    // Rounds up to whole milliseconds: 1'500'000 ns become 2 ms, and 1 ns becomes 1 ms.
    const auto ms = static_cast<DWORD>((ns + 999'999) / 1'000'000);  // never shorter than asked
    // Waits for control events alone, so a key typed meanwhile does not cut the pause short and
    // stays unread for next().
    system_.wait(false, ms);
    end_if_interrupted();
}

void WindowsConsole::wait_for_key_to_close() {
    DWORD saved = 0;
    if (!system_.get_modes(saved)) return;
    if (has_display()) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        std::wstring prompt = L"Press any key to close this window.";
        if (system_.screen_info(info) && info.dwCursorPosition.X != 0) prompt.insert(0, L"\r\n");
        system_.write_text(prompt);
    }
    // Only a key pressed after the prompt: what was typed before is gone.
    system_.set_modes(kKeyMode);
    system_.drop_input();
    // A decoder of its own, so no state left from the run's keys affects this one.
    KeyEvents events;
    std::vector<Key> keys;
    std::vector<INPUT_RECORD> records;
    // Records that yield no key lead to another wait. A control event that came earlier is still
    // reported, so the loop then ends at once.
    while (keys.empty() && !system_.control_event() && system_.wait(true, INFINITE) == ConsoleSystem::Woken::input &&
           system_.read_input(records)) {
        for (const INPUT_RECORD& record : records) {
            if (record.EventType == KEY_EVENT) events.feed(record.Event.KeyEvent, keys);
        }
    }
    system_.set_modes(saved);
}

void WindowsConsole::read_console_input() {
    std::vector<INPUT_RECORD> records;
    if (!system_.read_input(records)) {
        queue_.end();
        return;
    }
    bool resized = false;
    for (const INPUT_RECORD& record : records) {
        if (record.EventType == KEY_EVENT) key_events_.feed(record.Event.KeyEvent, queue_.incoming());
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
    }
    // Done after the loop, so several resize records in one batch cost one redraw.
    if (resized && last_ != nullptr) present(*last_);
}

void WindowsConsole::read_bytes() {
    bool ended = false;
    const std::string bytes = system_.read_bytes(ended);
    for (unsigned char b : bytes) decoder_.feed(b, queue_.incoming());
    if (ended) {
        // No more bytes can complete a sequence begun before the end, so what the decoder holds is
        // settled now.
        decoder_.flush(queue_.incoming());
        queue_.end();
    }
}

bool WindowsConsole::wait_for_keys(DWORD timeout_ms) {
    switch (system_.wait(true, timeout_ms)) {
    case ConsoleSystem::Woken::control_event: end_if_interrupted(); return true;
    case ConsoleSystem::Woken::input:
        if (console_input_) {
            read_console_input();
        } else {
            read_bytes();
        }
        return true;
    case ConsoleSystem::Woken::timed_out: return false;
    case ConsoleSystem::Woken::failed: break;
    }
    // A failed wait counts as the end of input; trying again could fail at once, over and over.
    queue_.end();
    return true;
}

bool WindowsConsole::next(Key& key, bool block) {
    // Checked before the queue, so keys already waiting cannot delay the answer to Ctrl-C.
    end_if_interrupted();
    for (;;) {
        if (queue_.take(key)) return true;
        if (!block) {
            wait_for_keys(0);
            // When input has ended, the loop goes round once more and leaves the answer to take().
            if (queue_.empty() && !queue_.ended()) return false;
            continue;
        }
        // An Escape byte may be the key itself or the start of a longer sequence. Only the time
        // without a further byte tells them apart; console events arrive as whole keys and need no
        // such limit.
        const bool escape_pending = !console_input_ && decoder_.pending();
        if (!wait_for_keys(escape_pending ? KeyDecoder::kEscapeTimeoutMs : INFINITE))
            decoder_.flush(queue_.incoming());  // a lone Escape
    }
}

}  // namespace quorrinth
