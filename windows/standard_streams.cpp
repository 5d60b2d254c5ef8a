#include "windows/standard_streams.hpp"

#include <vector>

#include "console/wrap.hpp"
#include "windows/wide_text.hpp"

namespace quorrinth {

std::string with_crlf(std::string_view text, bool after_cr) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char ch : text) {
        if (ch == '\n' && !after_cr) out += '\r';
        out += ch;
        after_cr = ch == '\r';
    }
    return out;
}

void StandardOutput::write(std::string_view text) {
    if (text.empty()) return;
    if (!system_.write(Stream::output, with_crlf(text, after_cr_))) failed_ = true;
    after_cr_ = text.back() == '\r';
}

namespace {

// One line on the console's screen, then a line end unless the console
// moved its cursor to the next line by itself (a line as wide as the
// window).
void write_console_line(ConsoleSystem& system, std::string_view line) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!line.empty()) {
        system.write_text(widen(line));
        if (system.screen_info(info) && info.dwCursorPosition.X == 0) return;
    }
    system.write_text(L"\r\n");
}

}  // namespace

void write_error_line(ConsoleSystem& system, std::string_view text) {
    if (!system.is_open(Stream::error)) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!system.is_console(Stream::error) || !system.screen_info(info)) {
        system.write(Stream::error, with_crlf(std::string(text) + "\n"));
        return;
    }
    const int width = info.dwSize.X;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A line that fits stays as it is, its spaces and all.
        const std::vector<std::string> pieces = wrap_words(line, width);
        if (pieces.size() > 1) {
            for (const std::string& piece : pieces) write_console_line(system, piece);
        } else {
            write_console_line(system, line);
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
}

}  // namespace quorrinth
