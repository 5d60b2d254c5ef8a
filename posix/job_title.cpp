#include "posix/job_title.hpp"

#include <array>

#include "console/utf8.hpp"

namespace quorrinth {

namespace {

// The letters from U+00C0 to U+017F (Latin-1 and Latin Extended-A) in
// ASCII, sixteen to a row; the two signs among them (U+00D7, U+00F7) too.
constexpr char32_t kFirstLatin = 0xC0;
// clang-format off
constexpr std::array<std::string_view, 0x180 - kFirstLatin> kLatin = {
    "A",  "A",  "A",  "A",  "A",  "A",  "AE", "C",  "E",  "E",  "E",  "E",  "I",  "I",  "I",  "I",  // U+00C0
    "D",  "N",  "O",  "O",  "O",  "O",  "O",  "x",  "O",  "U",  "U",  "U",  "U",  "Y",  "TH", "ss",  // U+00D0
    "a",  "a",  "a",  "a",  "a",  "a",  "ae", "c",  "e",  "e",  "e",  "e",  "i",  "i",  "i",  "i",  // U+00E0
    "d",  "n",  "o",  "o",  "o",  "o",  "o",  "?",  "o",  "u",  "u",  "u",  "u",  "y",  "th", "y",  // U+00F0
    "A",  "a",  "A",  "a",  "A",  "a",  "C",  "c",  "C",  "c",  "C",  "c",  "C",  "c",  "D",  "d",  // U+0100
    "D",  "d",  "E",  "e",  "E",  "e",  "E",  "e",  "E",  "e",  "E",  "e",  "G",  "g",  "G",  "g",  // U+0110
    "G",  "g",  "G",  "g",  "H",  "h",  "H",  "h",  "I",  "i",  "I",  "i",  "I",  "i",  "I",  "i",  // U+0120
    "I",  "i",  "IJ", "ij", "J",  "j",  "K",  "k",  "k",  "L",  "l",  "L",  "l",  "L",  "l",  "L",  // U+0130
    "l",  "L",  "l",  "N",  "n",  "N",  "n",  "N",  "n",  "n",  "N",  "n",  "O",  "o",  "O",  "o",  // U+0140
    "O",  "o",  "OE", "oe", "R",  "r",  "R",  "r",  "R",  "r",  "S",  "s",  "S",  "s",  "S",  "s",  // U+0150
    "S",  "s",  "T",  "t",  "T",  "t",  "T",  "t",  "U",  "u",  "U",  "u",  "U",  "u",  "U",  "u",  // U+0160
    "U",  "u",  "U",  "u",  "W",  "w",  "Y",  "y",  "Y",  "Z",  "z",  "Z",  "z",  "Z",  "z",  "s",  // U+0170
};
// clang-format on

// A few marks that names and their punctuation use, in ASCII.
struct Mark {
    char32_t ch;
    std::string_view ascii;
};
constexpr std::array<Mark, 6> kMarks = {{
    {0x2010, "-"},   // hyphen
    {0x2013, "-"},   // en dash
    {0x2018, "'"},   // left single quotation mark
    {0x2019, "'"},   // right single quotation mark, the apostrophe of "O’Neil"
    {0x201C, "\""},  // left double quotation mark
    {0x201D, "\""},  // right double quotation mark
}};

constexpr bool is_combining(char32_t ch) { return ch >= 0x300 && ch <= 0x36F; }

}  // namespace

std::string job_title(std::string_view name) {
    std::string title;
    std::size_t at = 0;
    while (at < name.size()) {
        std::size_t length = 1;
        const char32_t ch = decode_utf8(name.substr(at), length);
        at += length;
        if (ch >= 0x20 && ch < 0x7F) {
            title += static_cast<char>(ch);
        } else if (ch >= kFirstLatin && ch - kFirstLatin < kLatin.size()) {
            title += kLatin[ch - kFirstLatin];
        } else if (!is_combining(ch)) {
            std::string_view ascii = "?";
            for (const Mark& m : kMarks) {
                if (m.ch == ch) ascii = m.ascii;
            }
            title += ascii;
        }
    }
    return title;
}

}  // namespace quorrinth
