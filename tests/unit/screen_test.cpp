#include "console/screen.hpp"

#include <gtest/gtest.h>

namespace quorrinth {

TEST(Screen, LineFeedKeepsTheColumnAndReturnGoesToColumnOne) {
    Screen s;
    s.gotoxy(5, 10);
    s.write("\n\nab");
    EXPECT_EQ(s.x(), 7);
    EXPECT_EQ(s.y(), 12);
    EXPECT_EQ(s.at(5, 12).ch, U'a');
    s.write("\rc");
    EXPECT_EQ(s.at(1, 12).ch, U'c');
}

TEST(Screen, WrapsAfterColumn80AndScrollsBelowRow25) {
    Screen s;
    s.gotoxy(80, 1);
    s.write("xy");
    EXPECT_EQ(s.at(80, 1).ch, U'x');
    EXPECT_EQ(s.at(1, 2).ch, U'y');
    s.gotoxy(1, 1);
    s.write("top");
    s.gotoxy(1, 25);
    s.write("\nlast");
    EXPECT_EQ(s.row_text(24).substr(0, 1), " ");  // "y" scrolled to row 1
    EXPECT_EQ(s.row_text(1).substr(0, 1), "y");
    EXPECT_EQ(s.row_text(25).substr(0, 4), "last");
}

TEST(Screen, ClearingUsesTheCurrentColours) {
    Screen s;
    s.textcolor(4);
    s.textbackground(0);
    s.gotoxy(3, 3);
    s.clrscr();
    EXPECT_EQ(s.x(), 1);
    EXPECT_EQ(s.y(), 1);
    EXPECT_EQ(s.at(80, 25), (Cell{U' ', 4, 0}));
    s.write("abc");
    s.gotoxy(2, 1);
    s.textcolor(14);
    s.clreol();
    EXPECT_EQ(s.at(1, 1).ch, U'a');
    EXPECT_EQ(s.at(2, 1), (Cell{U' ', 14, 0}));
    EXPECT_EQ(s.at(80, 1), (Cell{U' ', 14, 0}));
    EXPECT_EQ(s.x(), 2);
}

TEST(Screen, StandardOutputGoesToColumnOneAndKeepsTheCellColours) {
    Screen s;
    s.textcolor(4);
    s.textbackground(0);
    s.clrscr();
    s.textcolor(5);
    s.gotoxy(20, 21);
    s.write_plain("\n\nQ");
    EXPECT_EQ(s.at(1, 23), (Cell{U'Q', 4, 0}));
}

TEST(Screen, Utf8MakesOneCellAndStrayBytesShowAsReplacement) {
    Screen s;
    s.write("\xC3\xA9x\x80y");
    EXPECT_EQ(s.at(1, 1).ch, U'\u00E9');
    EXPECT_EQ(s.at(2, 1).ch, U'x');
    EXPECT_EQ(s.at(3, 1).ch, U'\uFFFD');
    EXPECT_EQ(s.at(4, 1).ch, U'y');
}

TEST(Screen, EraseBackCrossesToTheRowAbove) {
    Screen s;
    s.gotoxy(80, 1);
    s.write("z");
    s.erase_back();
    EXPECT_EQ(s.x(), 80);
    EXPECT_EQ(s.y(), 1);
    EXPECT_EQ(s.at(80, 1).ch, U' ');
}

TEST(Screen, OffScreenPositionsAreIgnored) {
    Screen s;
    s.gotoxy(10, 5);
    s.gotoxy(0, 5);
    s.gotoxy(81, 5);
    s.gotoxy(10, 26);
    EXPECT_EQ(s.x(), 10);
    EXPECT_EQ(s.y(), 5);
}

}  // namespace quorrinth
