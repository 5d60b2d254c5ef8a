// An exception that nothing catches ends the program with one line that
// names it, and by abort(), which the host's fault path answers.
#include "console/terminate_handler.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <stdexcept>

namespace quorrinth {
namespace {

// How abort() ends a program: by SIGABRT; on Windows, with status 3 (and
// the line ends in \r\n there).
#ifdef _WIN32
const auto kAborted = testing::ExitedWithCode(3);
#else
const auto kAborted = testing::KilledBySignal(SIGABRT);
#endif

// std::terminate reached, as a throw that nothing catches reaches it,
// with the handler that a host's main sets.
[[noreturn]] void terminate_after(void (*fail)()) {
    std::set_terminate(end_on_uncaught_exception);
    try {
        fail();
    } catch (...) {
        std::terminate();
    }
    std::terminate();  // with no exception
}

TEST(TerminateHandler, NamesTheExceptionAndAborts) {
    EXPECT_EXIT(terminate_after([] { throw std::runtime_error("a table had no row for 101"); }), kAborted,
                "^quorrinth: an internal error ended the run: a table had no row for 101\r?\n$");
    EXPECT_EXIT(terminate_after([] {}), kAborted, "^quorrinth: an internal error ended the run: no exception\r?\n$");
    EXPECT_EXIT(terminate_after([] { throw 7; }), kAborted,
                "^quorrinth: an internal error ended the run: an unknown exception\r?\n$");
}

}  // namespace
}  // namespace quorrinth
