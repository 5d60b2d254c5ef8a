#include "windows/exit_status.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>

#include "tests/unit/run_end_print.hpp"

namespace quorrinth {
namespace {

// Whatever ended the run, Ctrl-C, Ctrl-Break or the closing of the
// window, it ends with the status Windows gives a program it ends so.
TEST(WindowsExitStatus, EachWayARunEndsHasItsStatus) {
    const int control = static_cast<int>(STATUS_CONTROL_C_EXIT);
    struct Case {
        RunEnd end;
        int status;
    };
    const Case cases[] = {
        {RunEnd::finished(), 0},
        {RunEnd::failure("quorrinth: the input ended before the character was finished"), 1},
        {RunEnd::wrong_command_line(), 2},
        {RunEnd::kept_sheet(), 3},
        {RunEnd::by_signal(SIGINT), control},
        {RunEnd::by_signal(SIGINT, "quorrinth: the sheet could not be printed"), control},
    };
    for (const Case& c : cases) EXPECT_EQ(exit_status(c.end), c.status) << testing::PrintToString(c.end);
}

}  // namespace
}  // namespace quorrinth
