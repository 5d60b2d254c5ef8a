// UTF-8 decoding and encoding, in one place for the whole program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorrinth {

// Stands for a byte that is not part of a character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Returns the length of the sequence that `lead` starts: 2 to 4 for the
/// lead bytes 0xC0 to 0xF7, else 1 (ASCII, a stray continuation byte,
/// 0xF8 to 0xFF).
std::size_t utf8_length_of_lead(unsigned char lead);

/// Whether `b` continues a sequence (10xxxxxx).
constexpr bool is_utf8_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

/// Returns the character at the start of `text` and sets `length` to its
/// bytes. A byte that does not start a whole, well-formed character (a
/// stray continuation byte, 0xF8 and above, a truncated sequence, an
/// overlong form, a surrogate, above U+10FFFF) gives U+FFFD of length 1,
/// so each byte of a broken sequence is one U+FFFD; so does an empty text.
char32_t decode_utf8(std::string_view text, std::size_t& length);

/// Appends `ch` to `out` as UTF-8.
void append_utf8(std::string& out, char32_t ch);

}  // namespace quorrinth
