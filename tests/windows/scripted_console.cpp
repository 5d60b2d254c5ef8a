#include "tests/windows/scripted_console.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "console/visible.hpp"
#include "windows/wide_text.hpp"

namespace quorrinth {

namespace {

// The keyboard's modes by their names, the flags the host sets.
std::string mode_names(DWORD modes) {
    struct Name {
        DWORD flag;
        const char* name;
    };
    constexpr Name kNames[] = {
        {ENABLE_PROCESSED_INPUT, "PROCESSED_INPUT"},
        {ENABLE_LINE_INPUT, "LINE_INPUT"},
        {ENABLE_ECHO_INPUT, "ECHO_INPUT"},
        {ENABLE_WINDOW_INPUT, "WINDOW_INPUT"},
        {ENABLE_MOUSE_INPUT, "MOUSE_INPUT"},
        {ENABLE_INSERT_MODE, "INSERT_MODE"},
        {ENABLE_QUICK_EDIT_MODE, "QUICK_EDIT_MODE"},
        {ENABLE_EXTENDED_FLAGS, "EXTENDED_FLAGS"},
        {ENABLE_VIRTUAL_TERMINAL_INPUT, "VIRTUAL_TERMINAL_INPUT"},
    };
    std::string out;
    for (const Name& n : kNames) {
        if ((modes & n.flag) == 0) continue;
        if (!out.empty()) out += '|';
        out += n.name;
    }
    return out.empty() ? "0" : out;
}

std::string hex(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", value);
    return buf;
}

// A key pressed and let go, as the console reads it.
void press(std::deque<INPUT_RECORD>& records, wchar_t unit) {
    for (const bool down : {true, false}) {
        INPUT_RECORD r{};
        r.EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = r.Event.KeyEvent;
        key.bKeyDown = down ? TRUE : FALSE;
        key.wRepeatCount = 1;
        key.uChar.UnicodeChar = unit;
        if (unit == L'\r') {
            key.wVirtualKeyCode = VK_RETURN;
        } else if (unit < 0x80 && std::isalnum(static_cast<int>(unit)) != 0) {
            key.wVirtualKeyCode = static_cast<WORD>(std::toupper(static_cast<int>(unit)));
        }
        records.push_back(r);
    }
}

const char* control_name(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT: return "Ctrl-C";
    case CTRL_BREAK_EVENT: return "Ctrl-Break";
    case CTRL_CLOSE_EVENT: return "the window closed";
    default: return "a control event";
    }
}

}  // namespace

ScriptedConsole::ScriptedConsole(ConsoleSetup setup, std::vector<ConsoleEvent> events)
    : setup_(std::move(setup)),
      events_(events.begin(), events.end()),
      modes_(setup_.modes),
      title_(setup_.title),
      attributes_(setup_.attributes),
      cols_(setup_.cols),
      rows_(setup_.rows) {
    cursor_.dwSize = 25;
    cursor_.bVisible = setup_.cursor_visible ? TRUE : FALSE;
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = setup_.attributes;
    cells_.assign(static_cast<std::size_t>(cols_ * rows_), blank);
}

void ScriptedConsole::call(std::string line) {
    log_.push_back(line);
    for (auto it = control_after_.begin(); it != control_after_.end(); ++it) {
        if (line.rfind(it->first, 0) == 0) {
            const DWORD event = it->second;
            control_after_.erase(it);
            control_now(event);
            break;
        }
    }
}

std::string ScriptedConsole::log_text() const {
    std::string out;
    for (const std::string& line : log_) out += line + "\n";
    return out;
}

void ScriptedConsole::control_now(DWORD event) {
    log_.push_back(std::string("> ") + control_name(event));
    // Before the program catches them, Windows ends it: no test wants that.
    if (!catching_) ADD_FAILURE() << control_name(event) << " came before the control events were caught";
    if (!control_) control_ = event;
}

std::string ScriptedConsole::row(int y) const {
    std::wstring text;
    for (int x = 0; x < cols_; ++x) text += cells_[static_cast<std::size_t>((y - 1) * cols_ + x)].Char.UnicodeChar;
    return narrow(text);
}

WORD ScriptedConsole::attribute_at(int x, int y) const {
    return cells_[static_cast<std::size_t>((y - 1) * cols_ + x - 1)].Attributes;
}

bool ScriptedConsole::is_open(Stream stream) { return stream != Stream::input || setup_.keys != KeysFrom::nothing; }

bool ScriptedConsole::is_console(Stream stream) {
    if (!setup_.has_console) return false;
    switch (stream) {
    case Stream::input: return setup_.keys == KeysFrom::console;
    case Stream::output: return setup_.stdout_to_console;
    case Stream::error: return setup_.stderr_to_console;
    }
    return false;
}

bool ScriptedConsole::screen_info(CONSOLE_SCREEN_BUFFER_INFO& info) {
    if (!setup_.has_console) return false;
    info = {};
    info.dwSize = COORD{static_cast<SHORT>(cols_), static_cast<SHORT>(rows_)};
    info.dwCursorPosition = at_;
    info.wAttributes = attributes_;
    info.srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(cols_ - 1), static_cast<SHORT>(rows_ - 1)};
    info.dwMaximumWindowSize = info.dwSize;
    return true;
}

void ScriptedConsole::write_cells(const std::vector<CHAR_INFO>& cells, COORD size, SMALL_RECT region) {
    call("WriteConsoleOutput " + std::to_string(size.X) + "x" + std::to_string(size.Y) + " at " +
         std::to_string(region.Left) + "," + std::to_string(region.Top));
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(size.X * size.Y)) << "cells for the size given";
    for (int y = 0; y < size.Y && region.Top + y < rows_; ++y) {
        for (int x = 0; x < size.X && region.Left + x < cols_; ++x) {
            cells_[static_cast<std::size_t>((region.Top + y) * cols_ + region.Left + x)] =
                cells[static_cast<std::size_t>(y * size.X + x)];
        }
    }
}

// A character at the cursor as the console writes it: a return and a line
// feed move the cursor, the last row scrolls up, and a character in the
// last column moves the cursor to the next line at once.
void ScriptedConsole::put(wchar_t ch) {
    if (ch == L'\r') {
        at_.X = 0;
        return;
    }
    if (ch != L'\n') {
        CHAR_INFO& cell = cells_[static_cast<std::size_t>(at_.Y * cols_ + at_.X)];
        cell.Char.UnicodeChar = ch;
        cell.Attributes = attributes_;
        if (++at_.X < cols_) return;
        at_.X = 0;
    }
    if (++at_.Y < rows_) return;
    at_.Y = static_cast<SHORT>(rows_ - 1);
    std::rotate(cells_.begin(), cells_.begin() + cols_, cells_.end());
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = attributes_;
    std::fill(cells_.end() - cols_, cells_.end(), blank);
}

void ScriptedConsole::write_text(std::wstring_view text) {
    call("WriteConsole " + visible(narrow(text)));
    for (const wchar_t ch : text) put(ch);
}

void ScriptedConsole::set_attributes(WORD attributes) {
    call("SetConsoleTextAttribute " + (attributes == setup_.attributes ? std::string("found") : hex(attributes)));
    attributes_ = attributes;
}

bool ScriptedConsole::get_cursor(CONSOLE_CURSOR_INFO& cursor) {
    cursor = cursor_;
    return setup_.has_console;
}

void ScriptedConsole::set_cursor(const CONSOLE_CURSOR_INFO& cursor) {
    call(std::string("SetConsoleCursorInfo ") + (cursor.bVisible != FALSE ? "visible" : "hidden"));
    cursor_ = cursor;
}

void ScriptedConsole::move_cursor(COORD at) {
    call("SetConsoleCursorPosition " + std::to_string(at.X) + "," + std::to_string(at.Y));
    at_ = at;
}

void ScriptedConsole::set_title(const std::wstring& title) {
    call("SetConsoleTitle " + narrow(title));
    title_ = title;
}

bool ScriptedConsole::get_modes(DWORD& modes) {
    if (!is_console(Stream::input)) return false;
    modes = modes_;
    return true;
}

bool ScriptedConsole::set_modes(DWORD modes) {
    if (!is_console(Stream::input)) return false;
    call("SetConsoleMode " + (modes == setup_.modes ? std::string("found") : mode_names(modes)));
    modes_ = modes;
    return true;
}

void ScriptedConsole::drop_input() {
    call("FlushConsoleInputBuffer");
    records_.clear();
}

bool ScriptedConsole::read_input(std::vector<INPUT_RECORD>& records) {
    records.assign(records_.begin(), records_.end());
    records_.clear();
    if (ended_ && records.empty()) {
        end_told_ = true;
        return false;
    }
    return is_console(Stream::input);
}

std::string ScriptedConsole::read_bytes(bool& ended) {
    std::string out;
    out.swap(bytes_);
    ended = ended_;
    if (ended) end_told_ = true;
    return out;
}

void ScriptedConsole::catch_control_events() {
    call("SetConsoleCtrlHandler");
    catching_ = true;
}

void ScriptedConsole::resize_screen(int cols, int rows) {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(cols * rows));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            CHAR_INFO& cell = cells[static_cast<std::size_t>(y * cols + x)];
            if (y < rows_ && x < cols_) {
                cell = cells_[static_cast<std::size_t>(y * cols_ + x)];
            } else {
                cell.Char.UnicodeChar = L' ';
                cell.Attributes = setup_.attributes;
            }
        }
    }
    cells_ = std::move(cells);
    cols_ = cols;
    rows_ = rows;
    at_.X = static_cast<SHORT>(std::min<int>(at_.X, cols - 1));
    at_.Y = static_cast<SHORT>(std::min<int>(at_.Y, rows - 1));
}

void ScriptedConsole::take_event() {
    const ConsoleEvent e = events_.front();
    events_.pop_front();
    switch (e.kind) {
    case ConsoleEvent::Kind::keys:
        log_.push_back("> keys " + visible(e.keys));
        if (setup_.keys == KeysFrom::pipe) {
            bytes_ += e.keys;
        } else {
            for (const wchar_t unit : widen(e.keys)) press(records_, unit);
        }
        break;
    case ConsoleEvent::Kind::control: control_now(e.control); break;
    case ConsoleEvent::Kind::resize:
        log_.push_back("> resize " + std::to_string(e.cols) + "x" + std::to_string(e.rows));
        resize_screen(e.cols, e.rows);
        // The console tells of it only where the program asked to be told.
        if ((modes_ & ENABLE_WINDOW_INPUT) != 0) {
            INPUT_RECORD r{};
            r.EventType = WINDOW_BUFFER_SIZE_EVENT;
            r.Event.WindowBufferSizeEvent.dwSize = COORD{static_cast<SHORT>(e.cols), static_cast<SHORT>(e.rows)};
            records_.push_back(r);
        }
        break;
    case ConsoleEvent::Kind::input_ends:
        log_.push_back("> input ends");
        ended_ = true;
        break;
    }
}

ConsoleSystem::Woken ScriptedConsole::wait(bool for_input, DWORD timeout_ms) {
    for (;;) {
        if (control_) return Woken::control_event;
        if (!for_input) return Woken::timed_out;  // the time passes
        if (input_waits()) return Woken::input;
        if (timeout_ms != INFINITE) return Woken::timed_out;
        if (events_.empty()) {
            ADD_FAILURE() << "the host waits for input, and the script has no event left; its calls so far:\n"
                          << log_text();
            return Woken::failed;
        }
        take_event();
    }
}

bool ScriptedConsole::write(Stream stream, std::string_view bytes) {
    const bool out = stream == Stream::output;
    call(std::string("WriteFile ") + (out ? "stdout " : "stderr ") + visible(bytes));
    if (out && stdout_fails_) return false;
    (out ? stdout_ : stderr_) += bytes;
    return true;
}

}  // namespace quorrinth
