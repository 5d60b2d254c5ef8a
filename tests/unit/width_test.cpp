#include "console/width.hpp"

#include <gtest/gtest.h>

namespace quorrinth {
namespace {

struct WidthCase {
    char32_t ch;
    int width;
    const char* what;
};

// One character of each kind the rules tell apart, the edges of the
// table's first range and characters new in Unicode 15 among them.
constexpr WidthCase kCases[] = {
    {U'A', 1, "a letter"},
    {0x00AD, 1, "the soft hyphen, below the table"},
    {0x02FF, 1, "the last code point before the table"},
    {0x0300, 0, "a combining grave accent, the table's first"},
    {0x0301, 0, "a combining acute accent"},
    {0x0903, 1, "a spacing combining mark"},
    {0x20DD, 0, "an enclosing circle"},
    {0x200B, 0, "the zero width space"},
    {kZeroWidthJoiner, 0, "the zero width joiner"},
    {0xFE0F, 0, "the emoji presentation selector"},
    {0xFEFF, 0, "the byte order mark"},
    {0x1100, 2, "a Hangul leading consonant"},
    {0x1160, 1, "a Hangul vowel, a letter of its own here"},
    {0x3000, 2, "the ideographic space, full width"},
    {0x3099, 0, "a wide combining mark"},
    {0x3248, 1, "a circled number, ambiguous in width"},
    {0x4E00, 2, "an ideograph"},
    {0xAC00, 2, "a Hangul syllable"},
    {0xFF01, 2, "a full-width exclamation mark"},
    {0xFF61, 1, "a half-width full stop"},
    {0x16FF0, 2, "a wide spacing mark"},
    {0x1F600, 2, "an emoji"},
    {0x1F3FB, 0, "an emoji modifier, joined to the emoji before"},
    {0x1F1E6, 1, "a regional indicator"},
    {0x0ECE, 0, "a Lao mark new in Unicode 15"},
    {0x1FAF7, 2, "an emoji new in Unicode 15"},
    {0x31350, 2, "an ideograph new in Unicode 15"},
    {0xE0100, 0, "a variation selector of the last plane"},
    {0x10FFFF, 1, "the last code point"},
};

TEST(CellWidth, EachKindOfCharacterTakesItsCells) {
    for (const WidthCase& c : kCases) {
        EXPECT_EQ(cell_width(c.ch), c.width)
            << c.what << " (U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c.ch) << ")";
    }
}

}  // namespace
}  // namespace quorrinth
