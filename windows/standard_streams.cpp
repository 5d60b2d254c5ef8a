#include "windows/standard_streams.hpp"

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

void write_error_line(ConsoleSystem& system, std::string_view text) {
    if (!system.is_open(Stream::error)) return;
    if (system.is_console(Stream::error)) {
        system.write_text(widen(std::string(text) + "\r\n"));
    } else {
        system.write(Stream::error, with_crlf(std::string(text) + "\n"));
    }
}

}  // namespace quorrinth
