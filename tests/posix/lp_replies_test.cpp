#include "posix/lp_replies.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

namespace quorrinth {
namespace {

TEST(LpReplies, TheLastErrorLineIsTheLastThatIsNoWarning) {
    struct Case {
        const char* what;
        std::string said, line;
    };
    const std::string long_line = "lp: " + std::string(200, 'x') + " ends here";
    const Case cases[] = {
        {"nothing", "", ""},
        {"one line", "lp: Error - No default destination.\n", "lp: Error - No default destination."},
        {"the last of two", "lp: Error - first\nlp: Error - second\n", "lp: Error - second"},
        {"a warning after it", "lp: Error - down\nlp: Warning - mode option ignored.\n", "lp: Error - down"},
        {"a warning alone, any case", "WARNING: it is late\n", ""},
        {"blanks and a CR around it", "  lp: Error - down \t\r\n\n \n", "lp: Error - down"},
        {"no line end", "lp: Error - down", "lp: Error - down"},
        {"a long line: its end", long_line, "..." + long_line.substr(long_line.size() - 120)},
        // Controls take two columns once shown; a character is never cut.
        {"controls", std::string(70, '\x1b') + "x", "..." + std::string(59, '\x1b') + "x"},
        {"a character at the cut", "\xC3\xA9" + std::string(119, 'y') + "\xC3\xA9",
         "..." + std::string(119, 'y') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(last_error_line(c.said), c.line);
    }
}

TEST(LpReplies, TheRequestIdIsTheFirstQueueAndNumberOutsideAWarning) {
    struct Case {
        std::string said, id, report;
    };
    const std::string sent = "quorrinth: sheet sent to ";
    const std::string spool = "quorrinth: sheet sent to the print spool";
    const Case cases[] = {
        {"request id is office-17 (1 file(s))", "office-17", sent + "office (office-17)"},
        {"lp: Warning - x-1 ignored\nrequest id is the-3rd-floor-2 (0 file(s))", "the-3rd-floor-2",
         sent + "the-3rd-floor (the-3rd-floor-2)"},
        {"la ID de solicitud es \"office-17\".", "office-17", sent + "office (office-17)"},
        {"Anfrage-ID ist office-17 (0 Datei(en))", "office-17", sent + "office (office-17)"},
        {"request id is office- (1 file(s))", "", spool},
        {"request id is -17", "", spool},
        {"", "", spool},
        {"request id is \x1b]0;x\a-5", "\x1b]0;x\a-5", sent + "^[]0;x^G (^[]0;x^G-5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(request_id(c.said), c.id);
        EXPECT_EQ(sent_report(c.said), c.report);
    }
}

// A queue is paused when lpoptions lists it as stopped (printer-state=5),
// a word of its own.
TEST(LpReplies, AStoppedQueueIsPaused) {
    struct Case {
        std::string options;
        bool paused;
    };
    const Case cases[] = {
        {"copies=1 printer-state=5 printer-state-reasons=paused", true},
        {"printer-state=5", true},
        {"printer-info='A\tB'\tprinter-state=5\n", true},
        {"copies=1 printer-state=3 printer-state-reasons=none", false},
        {"printer-state=4", false},
        {"printer-state=50 xprinter-state=5 printer-state=5x", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(queue_paused(c.options), c.paused) << c.options;
    EXPECT_EQ(sent_report("request id is office-3 (1 file(s))", true),
              "quorrinth: sheet sent to office (office-3); the printer is paused, and prints it once resumed");
    EXPECT_EQ(queue_of("the-3rd-floor-2"), "the-3rd-floor");
}

// A reason and the package that would help, with no ".;" between them.
TEST(LpReplies, ThePackageToInstallFollowsTheReason) {
    EXPECT_EQ(with_package_advice("there is no lp command", "cups-client"),
              "there is no lp command; install the cups-client package");
    EXPECT_EQ(with_package_advice("lp: No filter to convert.", "cups-filters"),
              "lp: No filter to convert; install the cups-filters package");
}

TEST(LpReplies, TheFailureSaysHowLpEndedAndWhatItSaidLast) {
    // Wait statuses as waitpid gives them.
    const int exit1 = 1 << 8;
    const int exit0 = 0;
    const int killed9 = SIGKILL;
    ASSERT_TRUE(WIFEXITED(exit1) && WEXITSTATUS(exit1) == 1);
    ASSERT_TRUE(WIFSIGNALED(killed9));
    struct Case {
        int status;
        bool took_all;
        std::string said, reason;
    };
    const Case cases[] = {
        {exit1, true, "lp: Error - down\n", "lp status 1: lp: Error - down"},
        {exit1, true, "", "lp status 1"},
        {killed9, false, "", "lp killed by signal 9 (Killed)"},
        {exit0, false, "lp: Warning - x\n", "lp ended before it took the whole sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(failure_reason(c.status, c.took_all, c.said), c.reason);
    }
}

}  // namespace
}  // namespace quorrinth
