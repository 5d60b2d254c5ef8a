#include "posix/exit_status.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "tests/unit/run_end_print.hpp"

namespace quorrinth {
namespace {

TEST(ExitStatus, EachWayARunEndsHasItsStatus) {
    struct Case {
        RunEnd end;
        int status;
    };
    const Case cases[] = {
        {RunEnd::finished(), 0},
        {RunEnd::failure("quorrinth: the input ended before the character was finished"), 1},
        {RunEnd::wrong_command_line(), 2},
        {RunEnd::kept_sheet(), 3},
        {RunEnd::by_signal(SIGINT), 130},
        {RunEnd::by_signal(SIGTERM, "quorrinth: the sheet could not be printed"), 143},
        {RunEnd::by_signal(SIGHUP), 129},
    };
    for (const Case& c : cases) EXPECT_EQ(exit_status(c.end), c.status) << testing::PrintToString(c.end);
}

}  // namespace
}  // namespace quorrinth
