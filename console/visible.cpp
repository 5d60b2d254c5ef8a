#include "console/visible.hpp"

#include "console/utf8.hpp"

namespace quorrinth {

std::string visible_control(char32_t ch) {
    std::string out;
    if (ch >= 0x80 && ch <= 0x9F) {
        out = "M-";
        ch -= 0x80;
    } else if (ch >= 0x20 && ch != 0x7F) {
        return {};
    }
    out += '^';
    out += ch == 0x7F ? '?' : static_cast<char>(ch + 0x40);
    return out;
}

std::string visible(std::string_view text, bool keep_line_ends) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = 1;
        const char32_t ch = decode_utf8(text.substr(i), n);
        const std::string control = visible_control(ch);
        if (keep_line_ends && (ch == U'\r' || ch == U'\n')) {
            out += static_cast<char>(ch);
        } else if (!control.empty()) {
            out += control;
        } else if (ch == kReplacementCharacter) {
            append_utf8(out, kReplacementCharacter);  // a stray byte, or U+FFFD itself
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

}  // namespace quorrinth
