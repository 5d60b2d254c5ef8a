// The real program on a real pseudo-terminal, the clock frozen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "tests/e2e/pty_session.hpp"

namespace quorrinth::e2e {

namespace {

bool killed_by(int status, int sig) { return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == sig; }
bool exited_with(int status, int code) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code; }

void to_title(PtySession& s) { ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin")) << s.row(22); }

}  // namespace

TEST(Terminal, TitleScreenNameAndScoresInTheirCells) {
    PtySession s;
    to_title(s);
    EXPECT_EQ(s.row(1), std::string(78, '_') + "  ");
    EXPECT_EQ(s.fg(1, 1), 14);
    EXPECT_EQ(s.bg(1, 1), -1);  // the terminal's own background
    EXPECT_EQ(s.text_at(1, 12, 1), "|");
    EXPECT_EQ(s.text_at(78, 12, 1), "|");
    EXPECT_EQ(s.text_at(26, 5, 9), "Quorrinth");
    EXPECT_EQ(s.fg(26, 5), 13);
    EXPECT_EQ(s.fg(29, 22), 11);
    EXPECT_EQ(s.cursor_x(), 51);
    EXPECT_EQ(s.cursor_y(), 22);
    EXPECT_TRUE(s.cursor_visible());

    s.type("B");
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: B"));
    EXPECT_EQ(s.fg(5, 12), 10);
    EXPECT_EQ(s.bg(5, 12), 0);
    EXPECT_EQ(s.fg(29, 12), 4);
    EXPECT_EQ(s.bg(29, 12), 0);
    EXPECT_EQ(s.row(22), std::string(80, ' '));
    s.type("ob\x1b[Dx\x7f\r");  // an arrow never enters the name; backspace takes the x back
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    EXPECT_EQ(s.fg(20, 15), 5);
    EXPECT_EQ(s.bg(20, 15), 0);
    EXPECT_EQ(s.text_at(20, 21, 18), "COMELINESS:     17");
    EXPECT_EQ(s.text_at(1, 23, 32), "Do you want to keep this score? ");
    EXPECT_EQ(s.cursor_x(), 33);
    EXPECT_EQ(s.cursor_y(), 23);
    s.signal(SIGTERM);
    EXPECT_TRUE(killed_by(s.wait_exit(), SIGTERM));
}

TEST(Terminal, IsAsBeforeAfterANormalEnd) {
    PtySession s;
    to_title(s);
    s.type("Bob\ry");
    ASSERT_TRUE(s.wait_for_text(15, 20, "What race is the character?"));
    s.type("71");  // a human of Greyhawk; seed 1000 allows the Thief
    ASSERT_TRUE(s.wait_for_text(20, 8, "3              Thief"));
    s.type("3");
    const int status = s.wait_exit();
    EXPECT_TRUE(exited_with(status, 0)) << status;
    EXPECT_EQ(s.stty(), s.stty_before());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.text_at(1, 6, 18), "PRINTING:     Bob ");
    EXPECT_EQ(s.stderr_text(), "");
}

TEST(Terminal, IsAsBeforeAfterCtrlC) {
    PtySession s;
    to_title(s);
    s.type("\x03");
    EXPECT_TRUE(killed_by(s.wait_exit(), SIGINT));
    EXPECT_EQ(s.stty(), s.stty_before());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.text_at(26, 5, 9), "Quorrinth");  // the last screen stays
}

TEST(Terminal, EndOfInputEndsTheRunWithALine) {
    SessionOptions o;
    o.keys_from_pipe = true;
    PtySession s(o);
    to_title(s);
    s.type("Bob\r");
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    s.close_keys();
    EXPECT_TRUE(exited_with(s.wait_exit(), 1));
    EXPECT_EQ(s.stderr_text(), "quorrinth: the input ended before the character was finished\n");
    EXPECT_EQ(s.stty(), s.stty_before());
}

}  // namespace quorrinth::e2e
