#include "windows/console_system.hpp"

#include <atomic>

#include "windows/write_all.hpp"

namespace quorrinth {

namespace {

// The bridge from the control handler, which Windows runs on a thread of
// its own, to the main thread's waits: the handler only stores the event
// and wakes the wait. These are the only values outside the run's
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
    // closing of the window: the main thread restores the console and
    // ends it first.
    if (type == CTRL_CLOSE_EVENT) Sleep(INFINITE);
    return TRUE;
}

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

bool valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool console(HANDLE handle) {
    DWORD mode = 0;
    return valid(handle) && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

RealConsoleSystem::RealConsoleSystem() : screen_(open_screen()), keys_from_console_(console(handle(Stream::input))) {
    if (g_wake == nullptr) g_wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

RealConsoleSystem::~RealConsoleSystem() {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
}

HANDLE RealConsoleSystem::handle(Stream stream) {
    switch (stream) {
    case Stream::input: return GetStdHandle(STD_INPUT_HANDLE);
    case Stream::output: return GetStdHandle(STD_OUTPUT_HANDLE);
    case Stream::error: return GetStdHandle(STD_ERROR_HANDLE);
    }
    return INVALID_HANDLE_VALUE;
}

bool RealConsoleSystem::is_open(Stream stream) { return valid(handle(stream)); }

bool RealConsoleSystem::is_console(Stream stream) { return console(handle(stream)); }

bool RealConsoleSystem::screen_info(CONSOLE_SCREEN_BUFFER_INFO& info) {
    return screen_ != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen_, &info) != 0;
}

void RealConsoleSystem::write_cells(const std::vector<CHAR_INFO>& cells, COORD size, SMALL_RECT region) {
    WriteConsoleOutputW(screen_, cells.data(), size, COORD{0, 0}, &region);
}

void RealConsoleSystem::write_text(std::wstring_view text) {
    DWORD written = 0;
    WriteConsoleW(screen_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void RealConsoleSystem::set_attributes(WORD attributes) { SetConsoleTextAttribute(screen_, attributes); }

bool RealConsoleSystem::get_cursor(CONSOLE_CURSOR_INFO& cursor) {
    return screen_ != INVALID_HANDLE_VALUE && GetConsoleCursorInfo(screen_, &cursor) != 0;
}

void RealConsoleSystem::set_cursor(const CONSOLE_CURSOR_INFO& cursor) { SetConsoleCursorInfo(screen_, &cursor); }

void RealConsoleSystem::move_cursor(COORD at) { SetConsoleCursorPosition(screen_, at); }

std::wstring RealConsoleSystem::title() {
    std::wstring title(32768, L'\0');  // the most a title holds
    title.resize(GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size())));
    return title;
}

void RealConsoleSystem::set_title(const std::wstring& title) { SetConsoleTitleW(title.c_str()); }

bool RealConsoleSystem::get_modes(DWORD& modes) { return GetConsoleMode(handle(Stream::input), &modes) != 0; }

bool RealConsoleSystem::set_modes(DWORD modes) { return SetConsoleMode(handle(Stream::input), modes) != 0; }

void RealConsoleSystem::drop_input() { FlushConsoleInputBuffer(handle(Stream::input)); }

bool RealConsoleSystem::read_input(std::vector<INPUT_RECORD>& records) {
    records.clear();
    const HANDLE in = handle(Stream::input);
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(in, &waiting)) return false;
    if (waiting == 0) return true;
    records.resize(64);
    DWORD n = 0;
    if (!ReadConsoleInputW(in, records.data(), static_cast<DWORD>(records.size()), &n)) return false;
    records.resize(n);
    return true;
}

ByteReader& RealConsoleSystem::bytes() {
    if (!bytes_) bytes_ = std::make_unique<ByteReader>(handle(Stream::input));
    return *bytes_;
}

std::string RealConsoleSystem::read_bytes(bool& ended) { return bytes().take(ended); }

void RealConsoleSystem::catch_control_events() { SetConsoleCtrlHandler(on_control, TRUE); }

std::optional<DWORD> RealConsoleSystem::control_event() {
    const DWORD event = g_control.load();
    if (event == kNoEvent) return std::nullopt;
    return event;
}

ConsoleSystem::Woken RealConsoleSystem::wait(bool for_input, DWORD timeout_ms) {
    DWORD r = WAIT_FAILED;
    if (for_input) {
        const HANDLE handles[2] = {g_wake, keys_from_console_ ? handle(Stream::input) : bytes().ready()};
        r = WaitForMultipleObjects(2, handles, FALSE, timeout_ms);
    } else {
        r = WaitForSingleObject(g_wake, timeout_ms);
    }
    if (r == WAIT_OBJECT_0) return Woken::control_event;
    if (r == WAIT_OBJECT_0 + 1) return Woken::input;
    if (r == WAIT_TIMEOUT) return Woken::timed_out;
    return Woken::failed;
}

bool RealConsoleSystem::write(Stream stream, std::string_view bytes) {
    return is_open(stream) && write_all(handle(stream), bytes);
}

bool RealConsoleSystem::closes_at_exit() {
    DWORD mode = 0;
    if (!GetConsoleMode(handle(Stream::input), &mode)) return false;
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return false;
    // Wine gives a program started on a Unix terminal a console of its
    // own, with a window never shown: the terminal stays when it ends.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return !wine || IsWindowVisible(GetConsoleWindow()) != 0;
}

}  // namespace quorrinth
