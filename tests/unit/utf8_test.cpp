#include "console/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.hpp"
#include "console/visible.hpp"

namespace quorrinth {

namespace {

struct Case {
    const char* what;
    std::string bytes;
    char32_t ch;         // what the first character decodes to
    std::size_t length;  // and how many bytes it takes
};

const Case kCases[] = {
    {"ASCII", "A", U'A', 1},
    {"two bytes", "\xC3\xA9", U'\u00E9', 2},
    {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3},
    {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
    {"the last code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
    {"the last before the surrogates", "\xED\x9F\xBF", U'\uD7FF', 3},
    {"U+FFFD itself", "\xEF\xBF\xBD", kReplacementCharacter, 3},
    {"overlong NUL in two", "\xC0\x80", kReplacementCharacter, 1},
    {"overlong in two, the highest", "\xC1\xBF", kReplacementCharacter, 1},
    {"overlong in three", "\xE0\x9F\xBF", kReplacementCharacter, 1},
    {"overlong in four", "\xF0\x8F\xBF\xBF", kReplacementCharacter, 1},
    {"the first surrogate", "\xED\xA0\x80", kReplacementCharacter, 1},
    {"the last surrogate", "\xED\xBF\xBF", kReplacementCharacter, 1},
    {"above U+10FFFF", "\xF4\x90\x80\x80", kReplacementCharacter, 1},
    {"lead 0xF5", "\xF5\x80\x80\x80", kReplacementCharacter, 1},
    {"lead 0xF8", "\xF8\x88\x80\x80\x80", kReplacementCharacter, 1},
    {"byte 0xFF", "\xFF", kReplacementCharacter, 1},
    {"a stray continuation byte", "\x80", kReplacementCharacter, 1},
    {"cut short by the end", "\xF0\x9F\x98", kReplacementCharacter, 1},
    {"cut short by a letter",
     "\xE2\x82"
     "A",
     kReplacementCharacter, 1},
    {"nothing", "", kReplacementCharacter, 1},
};

// Every character of `bytes` as decode_utf8 reads them one after another.
std::u32string decode_all(const std::string& bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = 0;
        out += decode_utf8(std::string_view(bytes).substr(i), n);
        i += n;
    }
    return out;
}

}  // namespace

TEST(Utf8, DecodesWholeCharactersAndMakesEveryOtherByteOneReplacement) {
    for (const Case& c : kCases) {
        std::size_t n = 0;
        EXPECT_EQ(decode_utf8(c.bytes, n), c.ch) << c.what;
        EXPECT_EQ(n, c.length) << c.what;
        if (c.length > 1) {
            std::string again;
            append_utf8(again, c.ch);
            EXPECT_EQ(again, c.bytes) << c.what;
        }
    }
    EXPECT_EQ(decode_all("\xED\xA0\x80"
                         "x"),
              U"\uFFFD\uFFFD\uFFFDx");  // a byte of a surrogate each
    EXPECT_EQ(decode_all("\xE2\x82"
                         "A"),
              U"\uFFFD\uFFFDA");
    EXPECT_EQ(utf8_length_of_lead(0xC0), 2U);
    EXPECT_EQ(utf8_length_of_lead(0xF7), 4U);
    EXPECT_EQ(utf8_length_of_lead(0xF8), 1U);
    EXPECT_EQ(utf8_length_of_lead(0xBF), 1U);
}

// The screen (written at once, and a byte at a time) and the visible form
// of outside texts read every case as the decoder does.
TEST(Utf8, TheScreenAndVisibleTextsReadAsTheDecoderDoes) {
    for (const Case& c : kCases) {
        if (c.bytes.empty()) continue;
        const std::string bytes = c.bytes + "|";
        std::string want;
        for (char32_t ch : decode_all(bytes)) append_utf8(want, ch);
        Screen whole;
        whole.write(bytes);
        Screen bytewise;
        for (char b : bytes) bytewise.write(std::string(1, b));
        EXPECT_EQ(whole.row_text(1).substr(0, want.size()), want) << c.what;
        EXPECT_EQ(bytewise.row_text(1).substr(0, want.size()), want) << c.what;
        EXPECT_EQ(visible(bytes), want) << c.what;
    }
}

}  // namespace quorrinth
