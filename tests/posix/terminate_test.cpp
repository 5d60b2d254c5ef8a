// An exception that nothing catches ends the program with one line that
// names it, and by SIGABRT, which the terminal's fault path answers.
#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <stdexcept>

namespace {

TEST(TerminateHandler, NamesTheExceptionAndAborts) {
    EXPECT_EXIT(
        {
            try {
                throw std::runtime_error("a table had no row for 101");
            } catch (...) {
                std::terminate();
            }
        },
        testing::KilledBySignal(SIGABRT), "^quorrinth: an internal error ended the run: a table had no row for 101\n$");
    EXPECT_EXIT(std::terminate(), testing::KilledBySignal(SIGABRT),
                "^quorrinth: an internal error ended the run: no exception\n$");
    EXPECT_EXIT(
        {
            try {
                throw 7;
            } catch (...) {
                std::terminate();
            }
        },
        testing::KilledBySignal(SIGABRT), "an unknown exception\n$");
}

}  // namespace
