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
    s.textcolor(kRed);
    s.textbackground(kBlack);
    s.gotoxy(3, 3);
    s.clrscr();
    EXPECT_EQ(s.x(), 1);
    EXPECT_EQ(s.y(), 1);
    EXPECT_EQ(s.at(80, 25), (Cell{U' ', kRed, kBlack}));
    s.write("abc");
    s.gotoxy(2, 1);
    s.textcolor(kYellow);
    s.clreol();
    EXPECT_EQ(s.at(1, 1).ch, U'a');
    EXPECT_EQ(s.at(2, 1), (Cell{U' ', kYellow, kBlack}));
    EXPECT_EQ(s.at(80, 1), (Cell{U' ', kYellow, kBlack}));
    EXPECT_EQ(s.x(), 2);
}

TEST(Screen, StandardOutputGoesToColumnOneAndKeepsTheCellColours) {
    Screen s;
    s.textcolor(kRed);
    s.textbackground(kBlack);
    s.clrscr();
    s.textcolor(kMagenta);
    s.gotoxy(20, 21);
    s.write_plain("\n\nQ");
    EXPECT_EQ(s.at(1, 23), (Cell{U'Q', kRed, kBlack}));
}

TEST(Screen, Utf8MakesOneCellAndStrayBytesShowAsReplacement) {
    Screen s;
    s.write("\xC3\xA9x\x80y");
    EXPECT_EQ(s.at(1, 1).ch, U'\u00E9');
    EXPECT_EQ(s.at(2, 1).ch, U'x');
    EXPECT_EQ(s.at(3, 1).ch, U'\uFFFD');
    EXPECT_EQ(s.at(4, 1).ch, U'y');
}

TEST(Screen, EraseToTakesBackWhatWasWrittenAcrossRows) {
    Screen s;
    s.textcolor(kRed);
    s.gotoxy(79, 1);
    s.write("abc");
    EXPECT_EQ(s.at(1, 2).ch, U'c');
    s.erase_to(80, 1);
    EXPECT_EQ(s.x(), 80);
    EXPECT_EQ(s.y(), 1);
    EXPECT_EQ(s.at(79, 1).ch, U'a');
    EXPECT_EQ(s.at(80, 1), (Cell{U' ', kRed, kHostColour}));
    EXPECT_EQ(s.at(1, 2).ch, U' ');
}

TEST(Screen, AWideCharacterTakesTwoCellsAndNeverCrossesTheLastColumn) {
    Screen s;
    s.write("\xE7\x8C\xAB.");  // U+732B, then a dot
    EXPECT_EQ(s.at(1, 1).ch, U'\u732B');
    EXPECT_TRUE(s.at(2, 1).wide_right());
    EXPECT_EQ(s.at(3, 1).ch, U'.');
    EXPECT_EQ(s.row_text(1).substr(0, 4), "\xE7\x8C\xAB.");
    s.gotoxy(80, 3);
    s.write("\xF0\x9F\x98\x80");  // an emoji at the last column goes on at the next row
    EXPECT_EQ(s.at(80, 3).ch, U' ');
    EXPECT_EQ(s.at(1, 4).ch, U'\U0001F600');
    EXPECT_EQ(s.x(), 3);
    EXPECT_EQ(s.y(), 4);
}

TEST(Screen, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
    Screen s;
    s.write("\xE7\x8C\xAB\xE7\x8C\xAB");  // two wide characters in cells 1-4
    s.gotoxy(2, 1);
    s.write("x");
    EXPECT_EQ(s.at(1, 1).ch, U' ');
    EXPECT_EQ(s.at(2, 1).ch, U'x');
    EXPECT_EQ(s.at(3, 1).ch, U'\u732B');
    s.gotoxy(3, 1);
    s.write("y");
    EXPECT_EQ(s.at(4, 1).ch, U' ');
}

TEST(Screen, CombiningMarksAndJoinedEmojiStayInTheCellBefore) {
    Screen s;
    s.write("e\xCC\x81\xCC\x81x");  // e and two acute accents, then x
    EXPECT_EQ(s.at(1, 1).ch, U'e');
    EXPECT_EQ(s.marks(1, 1)[0], U'\u0301');
    EXPECT_EQ(s.marks(1, 1)[1], U'\u0301');
    EXPECT_EQ(s.at(2, 1).ch, U'x');
    EXPECT_EQ(s.x(), 3);
    s.gotoxy(1, 2);
    s.write("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB!");  // woman, joiner, laptop: one wide cell
    EXPECT_EQ(s.at(1, 2).ch, U'\U0001F469');
    EXPECT_EQ(s.marks(1, 2)[1], U'\U0001F4BB');
    EXPECT_EQ(s.at(3, 2).ch, U'!');
    s.gotoxy(1, 3);
    s.write("\xCC\x81");  // a mark with nothing before it is not shown
    EXPECT_EQ(s.at(1, 3), Cell{});
    EXPECT_EQ(s.x(), 1);
}

TEST(Screen, ControlCharactersShowInTheirVisibleForm) {
    Screen s;
    s.write(
        "a\x1b[2Jb\xC2\x9B"
        "c\x7f");
    EXPECT_EQ(s.row_text(1).substr(0, 14), "a^[[2JbM-^[c^?");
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
