// UTF-8, decoded and encoded in one place for the whole program: the
// screen's cells, the typed name, texts from outside, the keys of a
// console that types UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorrinth {

// What stands for a byte that is not part of a character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// How many bytes the sequence that `lead` starts takes: 2 to 4 for the
// lead bytes 0xC0 to 0xF7, 1 for any other byte (one byte of its own:
// ASCII, a stray continuation byte, 0xF8 to 0xFF).
std::size_t utf8_length_of_lead(unsigned char lead);

// Whether `b` continues a sequence (10xxxxxx).
constexpr bool is_utf8_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the UTF-8 character at the start of `text`: its code point and
// how many bytes it takes. A byte that does not start a whole, well-formed
// character (a stray continuation byte, 0xF8 and above, a sequence cut
// short, an overlong form, a surrogate, a code point above U+10FFFF) is
// U+FFFD of one byte, so that each byte of a broken sequence is one
// U+FFFD. An empty text gives U+FFFD of length 1.
char32_t decode_utf8(std::string_view text, std::size_t& length);

// Encodes one code point as UTF-8.
void append_utf8(std::string& out, char32_t ch);

}  // namespace quorrinth
