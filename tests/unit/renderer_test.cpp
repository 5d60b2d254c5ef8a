#include "console/renderer.hpp"

#include <gtest/gtest.h>

namespace quorrinth {

TEST(Renderer, MapsTheSixteenColoursToTheTerminals) {
    // blue, green, cyan, red, magenta, brown, light gray and their bright forms
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(ansi_colour(c), expected[c]) << c;
}

TEST(Renderer, PaintsColoursAndLeavesTheCursorOnTheModels) {
    Screen s;
    s.textcolor(1);
    s.textbackground(0);
    s.gotoxy(3, 2);
    s.write("A");
    s.textcolor(14);
    s.write("B");
    const std::string out = render(s);
    EXPECT_NE(out.find("\x1b[0;34;40mA"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0;93;40mB"), std::string::npos);
    EXPECT_NE(out.find("\x1b[1;1H\x1b[0m "), std::string::npos);  // host colours where nothing was set
    EXPECT_EQ(out.substr(out.size() - 12), "\x1b[2;5H\x1b[?25h");
}

TEST(Renderer, PaintsOnlyTheRowsTheTerminalHas) {
    Screen s;
    const std::string out = render(s, 24);
    EXPECT_NE(out.find("\x1b[24;1H"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[25;1H"), std::string::npos);
}

}  // namespace quorrinth
