#include "console/visible.hpp"

namespace quorrinth {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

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

char32_t decode_utf8(std::string_view text, std::size_t& length) {
    length = 1;
    if (text.empty()) return kReplacement;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return lead;
    std::size_t need = 0;
    char32_t ch = 0;
    if ((lead & 0xE0) == 0xC0) {
        need = 2;
        ch = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 3;
        ch = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 4;
        ch = lead & 0x07;
    } else {
        return kReplacement;
    }
    if (text.size() < need) return kReplacement;
    for (std::size_t i = 1; i < need; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        ch = (ch << 6) | (b & 0x3F);
    }
    const bool overlong = (need == 2 && ch < 0x80) || (need == 3 && ch < 0x800) || (need == 4 && ch < 0x10000);
    if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return kReplacement;
    length = need;
    return ch;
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
        } else if (ch == kReplacement) {
            append_utf8(out, kReplacement);  // a stray byte, or U+FFFD itself
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

}  // namespace quorrinth
