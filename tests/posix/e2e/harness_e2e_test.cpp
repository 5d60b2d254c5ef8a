// The harness's own promise: a wait that cannot be met any more ends at
// once with what the run shows, and one that can is never given up early.
// The waits here are given ten minutes: one that waited out its time-out
// would run into the test's own.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

constexpr int kLongMs = 600000;

::testing::AssertionResult says(const ::testing::AssertionResult& result, const std::string& text) {
    const std::string message = result.message();
    if (message.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" in:\n" << message;
}

TEST(Harness, AWaitEndsAtOnceWhileTheProgramWaitsForInput) {
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    const ::testing::AssertionResult waited = s.wait_for_text(1, 1, "never shown", kLongMs);
    EXPECT_FALSE(waited);
    EXPECT_TRUE(says(waited, "waited for \"never shown\" at column 1, row 1, but the program waits for input"));
    EXPECT_TRUE(says(waited, "\n22||" + std::string(27, ' ') + "Press any key to begin"));  // the screen's rows
    EXPECT_EQ(s.wait_exit(kLongMs), -1);
    const ::testing::AssertionResult ended = s.exits_with(0, kLongMs);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(says(ended, "but it is running, waiting for input"));
}

TEST(Harness, AWaitEndsAtOnceWhenTheProgramHasEnded) {
    SessionOptions o;
    o.keys_from_pipe = true;
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.close_keys();
    const ::testing::AssertionResult waited = s.wait_for_text(1, 1, "never shown", kLongMs);
    EXPECT_FALSE(waited);
    EXPECT_TRUE(says(waited, "but the program exited with status 1"));
    EXPECT_TRUE(says(waited, "standard error:\n  quorrinth: the input ended before the character was finished\n"));
    EXPECT_TRUE(says(s.killed_by(SIGTERM), "but it exited with status 1"));
}

TEST(Harness, AWaitEndsAtOnceWhileTheProgramIsStopped) {
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type("\x1a");
    ASSERT_TRUE(s.wait_stopped());
    EXPECT_TRUE(says(s.wait_for_text(1, 1, "never shown", kLongMs), "but the program is stopped"));
    EXPECT_EQ(s.wait_exit(kLongMs), -1);
    s.resume();
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.signal(SIGTERM);
    EXPECT_TRUE(s.killed_by(SIGTERM));
}

// What else the session runs (a shell and the program that reads the
// program's output) waits on the program.
TEST(Harness, AWaitEndsAtOnceWhenTheProgramRunsInAPipeline) {
    SessionOptions o;
    o.argv = {"/bin/sh", "-c", "\"$0\" | /bin/cat", program_path()};
    o.env = {std::string("LD_PRELOAD=") + kFakeTimeLibrary, std::string("FAKETIME=") + kFrozenTime};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    EXPECT_TRUE(says(s.wait_for_text(1, 1, "never shown", kLongMs), "but the program waits for input"));
    s.type("\x03");
    EXPECT_TRUE(s.killed_by(SIGINT));
}

// Each key typed reaches the program before the harness looks at it: a
// wait right after the key sees the screen the key makes.
TEST(Harness, AKeyOnItsWayIsWaitedFor) {
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    std::string name;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        name += letter;
        s.type(std::string(1, letter));
        ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: " + name));
    }
    s.signal(SIGTERM);
    EXPECT_TRUE(s.killed_by(SIGTERM));
}

}  // namespace

}  // namespace quorrinth::e2e
