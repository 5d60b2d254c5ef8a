#include "windows/console_host.hpp"

#include <algorithm>
#include <atomic>
#include <csignal>

#include "console/run_end.hpp"
#include "windows/cell_block.hpp"

namespace quorrinth {

namespace {

// The bridge from the control handler, which Windows runs on a thread of
// its own, to the main thread's waits: the handler only records the
// event and wakes the wait. These are the only values outside the run's
// objects, as a control handler requires.
constexpr DWORD kNoEvent = ~DWORD{0};
std::atomic<DWORD> g_control{kNoEvent};
HANDLE g_wake = nullptr;  // manual reset: set once a control event has come

BOOL WINAPI on_control(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
    DWORD none = kNoEvent;
    g_control.compare_exchange_strong(none, type);
    if (g_wake != nullptr) SetEvent(g_wake);
    // Windows ends the process as soon as the handler returns from the
    // closing of the window: the main thread gives the console back and
    // ends it first.
    if (type == CTRL_CLOSE_EVENT) Sleep(INFINITE);
    return TRUE;
}

constexpr DWORD kKeyMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;

// The console's screen, or INVALID_HANDLE_VALUE when there is none.
HANDLE open_screen() {
    const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (out != INVALID_HANDLE_VALUE && !GetConsoleScreenBufferInfo(out, &info)) {
        CloseHandle(out);
        return INVALID_HANDLE_VALUE;
    }
    return out;
}

// The colours that the screen `out` shows text in (light gray on black
// where there is none).
WORD colours_of(HANDLE out) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) return 0x07;
    return info.wAttributes & 0xFF;
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

std::string too_small_text() {
    return "the console window must be at least " + std::to_string(Screen::kLeastCols) + " columns by " +
           std::to_string(Screen::kLeastRows) + " rows";
}

}  // namespace

WindowsConsole::WindowsConsole()
    : out_(open_screen()),
      in_(GetStdHandle(STD_INPUT_HANDLE)),
      start_attributes_(colours_of(out_)),
      console_input_(is_console(in_)),
      stdout_is_display_(has_display() && is_console(GetStdHandle(STD_OUTPUT_HANDLE))) {
    if (g_wake == nullptr) g_wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

WindowsConsole::~WindowsConsole() {
    restore(true);
    if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
}

std::optional<WindowsConsole::Window> WindowsConsole::window() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (out_ == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out_, &info)) return std::nullopt;
    return Window{info.srWindow.Left, info.srWindow.Top, info.srWindow.Right - info.srWindow.Left + 1,
                  info.srWindow.Bottom - info.srWindow.Top + 1};
}

std::optional<std::string> WindowsConsole::refusal() const {
    const auto w = window();
    if (!w || (w->cols >= Screen::kLeastCols && w->rows >= Screen::kLeastRows)) return std::nullopt;
    return "quorrinth: " + too_small_text() + "; this one is " + std::to_string(w->cols) + " by " +
           std::to_string(w->rows);
}

void WindowsConsole::start() {
    if (phase_ != Phase::Ready) return;
    phase_ = Phase::Running;
    SetConsoleCtrlHandler(on_control, TRUE);
    DWORD mode = 0;
    if (console_input_ && GetConsoleMode(in_, &mode) && SetConsoleMode(in_, kKeyMode)) found_mode_ = mode;
    if (!console_input_ && in_ != nullptr && in_ != INVALID_HANDLE_VALUE) {
        bytes_ = std::make_unique<ByteReader>(in_);
    } else if (!console_input_) {
        queue_.end();  // no standard input at all
    }
    CONSOLE_CURSOR_INFO cursor{};
    if (has_display() && GetConsoleCursorInfo(out_, &cursor)) {
        found_cursor_ = cursor;
        if (!cursor.bVisible) {
            cursor.bVisible = TRUE;
            SetConsoleCursorInfo(out_, &cursor);
        }
    }
    shows_ = Shows::Unknown;
}

std::optional<RunEnd> WindowsConsole::restore(bool) {
    if (phase_ != Phase::Running) return std::nullopt;
    phase_ = Phase::Done;
    if (has_display()) {
        SetConsoleTextAttribute(out_, start_attributes_);
        if (found_cursor_) SetConsoleCursorInfo(out_, &*found_cursor_);
        if (last_ != nullptr) {
            // The prompt that follows goes under the last screen's cursor row.
            const int y = std::min(last_->y(), rows_);
            SetConsoleCursorPosition(out_,
                                     COORD{static_cast<SHORT>(shown_.left), static_cast<SHORT>(shown_.top + y - 1)});
            DWORD written = 0;
            if (last_->x() > 1) WriteConsoleW(out_, L"\r\n", 2, &written, nullptr);
        }
    }
    if (found_mode_) {
        SetConsoleMode(in_, *found_mode_);
        found_mode_.reset();
    }
    if (g_control.load() == kNoEvent) return std::nullopt;
    return RunEnd::by_signal(SIGINT);
}

void WindowsConsole::write_cells(const std::vector<CHAR_INFO>& cells, int left, int top, int cols, int rows) {
    SMALL_RECT region{static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(left + cols - 1),
                      static_cast<SHORT>(top + rows - 1)};
    WriteConsoleOutputW(out_, cells.data(), COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)}, COORD{0, 0},
                        &region);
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
    for (int y = 0; y < w.rows && i < text.size(); ++y) {
        for (int x = 0; x < w.cols && i < text.size(); ++x) {
            cells[static_cast<std::size_t>(y * w.cols + x)].Char.UnicodeChar = static_cast<WCHAR>(text[i++]);
        }
    }
    write_cells(cells, w.left, w.top, w.cols, w.rows);
    SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(w.left), static_cast<SHORT>(w.top)});
    shows_ = Shows::Notice;
}

void WindowsConsole::present(const Screen& screen) {
    last_ = &screen;
    const auto w = window();
    if (!w) return;
    if (w->cols < Screen::kLeastCols || w->rows < Screen::kLeastRows) {
        show_too_small(*w);
        return;
    }
    const int rows = std::min(w->rows, Screen::kRows);
    if (w->left != shown_.left || w->top != shown_.top || rows != rows_) shows_ = Shows::Unknown;
    shown_ = *w;
    rows_ = rows;
    if (shows_ != Shows::Screen) {
        // The whole window: the screen at its top left, blank around it.
        front_.clear();
        front_.update(screen, rows_);
        std::vector<CHAR_INFO> cells(static_cast<std::size_t>(w->cols * w->rows));
        for (CHAR_INFO& c : cells) {
            c.Char.UnicodeChar = L' ';
            c.Attributes = start_attributes_;
        }
        const std::vector<CHAR_INFO> model = cell_block(screen, Block{1, 1, Screen::kCols, rows_}, start_attributes_);
        for (int y = 0; y < rows_; ++y) {
            std::copy_n(model.begin() + y * Screen::kCols, Screen::kCols, cells.begin() + y * w->cols);
        }
        write_cells(cells, w->left, w->top, w->cols, w->rows);
    } else {
        const Changes changes = front_.update(screen, rows_);
        const Block b = bounds(changes.spans);
        if (!b.empty())
            write_cells(cell_block(screen, b, start_attributes_), w->left + b.x0 - 1, w->top + b.y0 - 1, b.width(),
                        b.height());
        if (!changes.cursor_moved) return;
    }
    shows_ = Shows::Screen;
    const int y = std::min(screen.y(), rows_);
    SetConsoleCursorPosition(out_,
                             COORD{static_cast<SHORT>(w->left + screen.x() - 1), static_cast<SHORT>(w->top + y - 1)});
}

void WindowsConsole::end_if_interrupted() {
    if (g_control.load() != kNoEvent) throw RunEnd::by_signal(SIGINT);
}

void WindowsConsole::pause(long ns) {
    const auto ms = static_cast<DWORD>((ns + 999'999) / 1'000'000);  // never shorter than asked
    WaitForSingleObject(g_wake, ms);
    end_if_interrupted();
}

bool WindowsConsole::closes_at_exit() {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return false;
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return false;
    // Wine gives a program started on a Unix terminal a console of its
    // own, with a window never shown: the terminal stays when it ends.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return !wine || IsWindowVisible(GetConsoleWindow()) != 0;
}

void WindowsConsole::wait_for_key_to_close() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (!GetConsoleMode(in, &saved)) return;
    const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        std::wstring prompt = L"Press any key to close this window.";
        if (GetConsoleScreenBufferInfo(out, &info) && info.dwCursorPosition.X != 0) prompt.insert(0, L"\r\n");
        DWORD written = 0;
        WriteConsoleW(out, prompt.c_str(), static_cast<DWORD>(prompt.size()), &written, nullptr);
        CloseHandle(out);
    }
    // Only a key pressed after the prompt: what was typed before is gone.
    SetConsoleMode(in, kKeyMode);
    FlushConsoleInputBuffer(in);
    KeyEvents events;
    std::vector<Key> keys;
    const HANDLE handles[2] = {g_wake, in};
    while (keys.empty() && g_control.load() == kNoEvent &&
           WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        INPUT_RECORD records[16];
        DWORD n = 0;
        if (!ReadConsoleInputW(in, records, 16, &n)) break;
        for (DWORD i = 0; i < n; ++i) {
            if (records[i].EventType == KEY_EVENT) events.feed(records[i].Event.KeyEvent, keys);
        }
    }
    SetConsoleMode(in, saved);
}

void WindowsConsole::read_console_input() {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(in_, &waiting)) {
        queue_.end();
        return;
    }
    if (waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (!ReadConsoleInputW(in_, records, 64, &n)) {
        queue_.end();
        return;
    }
    bool resized = false;
    for (DWORD i = 0; i < n; ++i) {
        if (records[i].EventType == KEY_EVENT) key_events_.feed(records[i].Event.KeyEvent, queue_.incoming());
        if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
    }
    if (resized && last_ != nullptr) present(*last_);
}

void WindowsConsole::read_bytes() {
    bool ended = false;
    const std::string bytes = bytes_->take(ended);
    for (unsigned char b : bytes) decoder_.feed(b, queue_.incoming());
    if (ended) {
        decoder_.flush(queue_.incoming());
        queue_.end();
    }
}

// Waits for input or a control event and queues the keys that came;
// false when the time ran out.
bool WindowsConsole::wait_for_keys(DWORD timeout_ms) {
    HANDLE handles[2] = {g_wake, console_input_ ? in_ : bytes_->ready()};
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, timeout_ms);
    if (r == WAIT_OBJECT_0) {
        end_if_interrupted();
        return true;
    }
    if (r == WAIT_OBJECT_0 + 1) {
        if (console_input_) {
            read_console_input();
        } else {
            read_bytes();
        }
        return true;
    }
    if (r == WAIT_TIMEOUT) return false;
    queue_.end();
    return true;
}

bool WindowsConsole::next(Key& key, bool block) {
    end_if_interrupted();
    for (;;) {
        if (queue_.take(key)) return true;
        if (!block) {
            wait_for_keys(0);
            if (queue_.empty() && !queue_.ended()) return false;
            continue;
        }
        const bool escape_pending = !console_input_ && decoder_.pending();
        if (!wait_for_keys(escape_pending ? KeyDecoder::kEscapeTimeoutMs : INFINITE))
            decoder_.flush(queue_.incoming());  // a lone Escape
    }
}

}  // namespace quorrinth
