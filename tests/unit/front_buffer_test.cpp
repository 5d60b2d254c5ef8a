#include "console/front_buffer.hpp"

#include <gtest/gtest.h>

namespace quorrinth {

TEST(FrontBuffer, GivesOnlyTheCellsThatChangedAndThenNone) {
    Screen s;
    FrontBuffer f;
    EXPECT_TRUE(f.update(s).empty());  // a blank model on a blank host
    s.gotoxy(10, 3);
    s.write("ab");
    s.gotoxy(14, 3);
    s.write("c");
    s.gotoxy(1, 7);
    s.textcolor(kRed);
    s.write(" ");  // a blank in another colour is a change
    Changes c = f.update(s);
    EXPECT_EQ(c.spans, (std::vector<Span>{{3, 10, 11}, {3, 14, 14}, {7, 1, 1}}));
    EXPECT_TRUE(c.cursor_moved);
    EXPECT_EQ(f.at(10, 3).ch, U'a');
    EXPECT_TRUE(f.update(s).empty());
    s.gotoxy(5, 5);
    c = f.update(s);
    EXPECT_TRUE(c.spans.empty());
    EXPECT_TRUE(c.cursor_moved);
}

TEST(FrontBuffer, KeepsWideCharactersWholeAndLeavesRowsTheHostLacks) {
    Screen s;
    FrontBuffer f;
    s.write("\xE7\x8C\xAB");
    f.update(s);
    s.gotoxy(2, 1);
    s.write("x");  // the left half goes blank, the right half holds x
    EXPECT_EQ(f.update(s).spans, (std::vector<Span>{{1, 1, 2}}));

    s.gotoxy(1, 25);
    s.write("z");
    EXPECT_TRUE(f.update(s, 24).spans.empty());
    EXPECT_EQ(f.update(s, 25).spans, (std::vector<Span>{{25, 1, 1}}));
    f.clear();
    EXPECT_EQ(f.update(s).spans.size(), 2u);  // after a clear, all that is not blank
}

// A host that shows none of the model's cells (it cleared itself in
// colours of its own) takes every one of them, and the cursor even at the
// top left; afterwards the buffer holds the model, marks and all.
TEST(FrontBuffer, ForAHostThatShowsNoneTakesEveryCell) {
    Screen s;
    s.gotoxy(6, 6);
    s.write(" \xCC\x81");  // a space with a combining acute accent
    s.gotoxy(1, 1);
    FrontBuffer f;
    f.update(s);  // what it held before does not count
    const Changes c = f.update_whole(s, 24);
    ASSERT_EQ(c.spans.size(), 24u);
    for (int y = 1; y <= 24; ++y) EXPECT_EQ(c.spans[static_cast<std::size_t>(y - 1)], (Span{y, 1, Screen::kCols}));
    EXPECT_TRUE(c.cursor_moved);
    EXPECT_TRUE(f.update(s, 24).empty());
    EXPECT_EQ(f.marks(6, 6)[0], U'\u0301');
}

}  // namespace quorrinth
