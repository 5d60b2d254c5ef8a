#include "windows/cell_block.hpp"

#include <gtest/gtest.h>

namespace quorrinth {

TEST(CellBlock, ColoursAreTheConsolesAttributesAndTheStartColoursStandForTheConsolesOwn) {
    const WORD start = 0x1E;  // yellow on blue, as found at start-up
    Cell c;
    EXPECT_EQ(attribute(c, start), 0x1E);
    c.fg = kRed;
    EXPECT_EQ(attribute(c, start), 0x14);
    c.bg = kBlack;
    EXPECT_EQ(attribute(c, start), 0x04);
    c.fg = kWhite;
    c.bg = kBrown;
    EXPECT_EQ(attribute(c, start), 0x6F);
}

TEST(CellBlock, TheBlockHoldsEveryChangedSpan) {
    EXPECT_TRUE(bounds({}).empty());
    EXPECT_EQ(bounds({{3, 10, 12}, {5, 2, 4}, {5, 70, 80}}), (Block{2, 3, 80, 5}));
}

TEST(CellBlock, CellsOfABlockWithWideAndFarCharacters) {
    Screen s;
    s.textcolor(kLightGreen);
    s.textbackground(kBlack);
    s.gotoxy(1, 2);
    s.write(
        "a\xE4\xB8\xAD"
        "b\xF0\x90\x80\x80");  // a, a wide CJK character, b, U+10000
    const std::vector<CHAR_INFO> cells = cell_block(s, Block{1, 2, 5, 2}, 0x07);
    ASSERT_EQ(cells.size(), 5u);
    const std::pair<WCHAR, WORD> want[] = {{L'a', 0x0A},
                                           {0x4E2D, 0x0A | COMMON_LVB_LEADING_BYTE},
                                           {0x4E2D, 0x0A | COMMON_LVB_TRAILING_BYTE},
                                           {L'b', 0x0A},
                                           {0xFFFD, 0x0A}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].Char.UnicodeChar, want[i].first) << i;
        EXPECT_EQ(cells[i].Attributes, want[i].second) << i;
    }
}

}  // namespace quorrinth
