// The console of a running quorrinth.exe seen from outside, as a window's
// user sees and types into it:
//   console_peek text        prints the rows its window shows
//   console_peek type KEYS   presses KEYS on its keyboard, one after another
//                            (a control character with the Ctrl key)
//   console_peek colours     prints the colours of its window's cells, a
//                            row a line, each cell two hex digits: the
//                            background, then the text colour
//   console_peek size C R    makes its window and screen C columns by R rows
//   console_peek title       prints its window's title
// Exits 1 when no quorrinth.exe runs or its console cannot be reached.
#include <windows.h>
// after windows.h, whose types it uses
#include <tlhelp32.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

DWORD find_program() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"quorrinth.exe") == 0) found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// Writes to `result` a line for each row of the console's window, as
// `line` makes it from the row's place and width.
template <typename Line>
bool print_rows(HANDLE result, Line line) {
    const HANDLE out = open_console(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out, &info)) return false;
    const int cols = info.srWindow.Right - info.srWindow.Left + 1;
    std::string text;
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
        text += line(out, COORD{info.srWindow.Left, y}, static_cast<DWORD>(cols));
        text += '\n';
    }
    DWORD written = 0;
    return WriteFile(result, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

// The window's text, '?' for what is not ASCII.
bool print_text(HANDLE result) {
    return print_rows(result, [](HANDLE out, COORD at, DWORD cols) {
        std::wstring row(cols, L' ');
        DWORD n = 0;
        ReadConsoleOutputCharacterW(out, row.data(), cols, at, &n);
        std::string line;
        for (wchar_t c : row) line += c < 0x80 ? static_cast<char>(c) : '?';
        return line;
    });
}

// The window's colours, two hex digits a cell: background, foreground.
bool print_colours(HANDLE result) {
    return print_rows(result, [](HANDLE out, COORD at, DWORD cols) {
        std::vector<WORD> row(cols);
        DWORD n = 0;
        ReadConsoleOutputAttribute(out, row.data(), cols, at, &n);
        std::string line;
        for (WORD a : row) {
            line += "0123456789abcdef"[(a >> 4) & 0xF];
            line += "0123456789abcdef"[a & 0xF];
        }
        return line;
    });
}

// The window and the screen behind it at the size asked, the window at its
// top left: a smaller window first, or a larger screen first.
bool resize(int cols, int rows) {
    const HANDLE out = open_console(L"CONOUT$");
    const SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    const COORD size{static_cast<SHORT>(cols), static_cast<SHORT>(rows)};
    const bool shrink_first = SetConsoleWindowInfo(out, TRUE, &window) != 0;
    const bool sized = SetConsoleScreenBufferSize(out, size) != 0;
    return sized && (shrink_first || SetConsoleWindowInfo(out, TRUE, &window) != 0);
}

// The window's title, as UTF-8.
bool print_title(HANDLE result) {
    std::wstring title(32768, L'\0');
    title.resize(GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size())));
    std::string text;
    if (!title.empty()) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), nullptr, 0, nullptr,
                                          nullptr);
        text.resize(static_cast<std::size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), text.data(), n, nullptr, nullptr);
    }
    text += '\n';
    DWORD written = 0;
    return WriteFile(result, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

bool type(const char* keys) {
    const HANDLE in = open_console(L"CONIN$");
    for (const char* k = keys; *k != '\0'; ++k) {
        INPUT_RECORD press[2]{};
        for (int i = 0; i < 2; ++i) {
            press[i].EventType = KEY_EVENT;
            KEY_EVENT_RECORD& key = press[i].Event.KeyEvent;
            key.bKeyDown = i == 0;
            key.wRepeatCount = 1;
            const auto c = static_cast<unsigned char>(*k);
            if (c == '\r') {
                key.wVirtualKeyCode = VK_RETURN;
            } else if (c < 0x20) {
                key.wVirtualKeyCode = static_cast<WORD>('A' + c - 1);
                key.dwControlKeyState = LEFT_CTRL_PRESSED;
            } else {
                key.wVirtualKeyCode = static_cast<WORD>(VkKeyScanW(c) & 0xFF);
            }
            key.uChar.UnicodeChar = c;
        }
        DWORD written = 0;
        if (!WriteConsoleInputW(in, press, 2, &written) || written != 2) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const HANDLE result = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD program = find_program();
    if (program == 0) return 1;
    FreeConsole();
    if (!AttachConsole(program)) return 1;
    bool ok = false;
    if (std::strcmp(argv[1], "text") == 0) ok = print_text(result);
    if (std::strcmp(argv[1], "type") == 0 && argc == 3) ok = type(argv[2]);
    if (std::strcmp(argv[1], "colours") == 0) ok = print_colours(result);
    if (std::strcmp(argv[1], "size") == 0 && argc == 4) ok = resize(std::atoi(argv[2]), std::atoi(argv[3]));
    if (std::strcmp(argv[1], "title") == 0) ok = print_title(result);

    FreeConsole();
    return ok ? 0 : 1;
}
