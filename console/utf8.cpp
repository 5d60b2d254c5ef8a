#include "console/utf8.hpp"

namespace quorrinth {

std::size_t utf8_length_of_lead(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

char32_t decode_utf8(std::string_view text, std::size_t& length) {
    length = 1;
    if (text.empty()) return kReplacementCharacter;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return lead;
    const std::size_t need = utf8_length_of_lead(lead);
    if (need == 1 || text.size() < need) return kReplacementCharacter;
    // The lead's own bits: 5, 4 or 3 of them.
    char32_t ch = lead & (0x7FU >> need);
    for (std::size_t i = 1; i < need; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (!is_utf8_continuation(b)) return kReplacementCharacter;
        ch = (ch << 6) | (b & 0x3F);
    }
    const bool overlong = (need == 2 && ch < 0x80) || (need == 3 && ch < 0x800) || (need == 4 && ch < 0x10000);
    if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return kReplacementCharacter;
    length = need;
    return ch;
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
