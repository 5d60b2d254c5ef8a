#include "run/run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/unit/harness.hpp"

namespace quorrinth::test {

namespace {

// A host that writes down each call into the run's end, in order, with
// the screen's showings among them.
struct Log final : Display {
    std::vector<std::string> calls;
    void present(const Screen&) override { calls.emplace_back("present"); }
};

struct RecordingHost final : RunHost {
    explicit RecordingHost(Log& log) : log(log) {}
    void start() override { log.calls.emplace_back("start"); }
    void start_ending(bool early) override {
        log.calls.emplace_back(early ? "start_ending early" : "start_ending");
        if (late_signal != 0) throw RunEnd::by_signal(late_signal);
    }
    // As a host does: a signal that came meanwhile ends the run by it.
    void restore(RunEnd& end, bool early) override {
        log.calls.emplace_back(early ? "restore early" : "restore");
        if (signal_while_restoring != 0 && end.way() != RunEnd::Way::interrupted) {
            end = RunEnd::by_signal(signal_while_restoring, end.message());
        }
    }
    bool reports_where_sheet_went() const override { return tells; }
    const char* output_problem() const override { return problem; }
    void finish(const RunEnd& end, const std::vector<std::string>& lines) override {
        for (const std::string& line : lines) log.calls.push_back("line " + line);
        // How the run ends, without its message, which is among the lines.
        const std::string shown = testing::PrintToString(end);
        log.calls.push_back("finish " + shown.substr(0, shown.find(':')));
    }

    Log& log;
    bool tells = false;
    const char* problem = nullptr;
    int late_signal = 0;
    int signal_while_restoring = 0;
};

// One run on the in-memory platform, with a screen that logs its showings
// (standard output on it: the closing notice is the last thing shown).
struct InMemoryRun {
    explicit InMemoryRun(std::string keys, std::int64_t now = 1000)
        : keys(std::move(keys)), clock(now), console(this->keys, &log, nullptr), c{record, console, clock, sink} {}
    // The calls from the end of the steps on: the screen's last showing
    // before the restore, and the end of the steps before it.
    std::vector<std::string> end() const {
        const std::vector<std::string>& v = log.calls;
        auto from = std::find_if(v.begin(), v.end(), [](const std::string& s) { return s.rfind("restore", 0) == 0; });
        if (from != v.begin() && *(from - 1) == "present") --from;
        if (from != v.begin() && (from - 1)->rfind("start_ending", 0) == 0) --from;
        return {from, v.end()};
    }
    Log log;
    ScriptedKeys keys;
    SettableClock clock;
    Console console;
    ByteSink sink;
    Record record;
    Context c;
};

const std::string kSaved = "quorrinth: the sheet was saved in /tmp/Bob.txt (no spool)";

}  // namespace

TEST(Run, AWholeRunEndsWithStatusZeroAndTellsWhereTheSheetWentWhereTheHostSays) {
    for (const bool tells : {false, true}) {
        SCOPED_TRACE(tells ? "a host that tells" : "a host whose screen showed the notice");
        InMemoryRun r(kFighterKeys, fighter_seed());
        r.sink.outcome = PrintOutcome::printed(kSaved);
        RecordingHost host(r.log);
        host.tells = tells;
        EXPECT_EQ(run(r.c, host), RunEnd::finished());
        EXPECT_EQ(r.log.calls.front(), "start");
        std::vector<std::string> want = {"start_ending", "present", "restore"};
        if (tells) want.push_back("line " + kSaved);
        want.emplace_back("finish finished");
        EXPECT_EQ(r.end(), want);
    }
}

// A sheet kept in a file instead of where it was sent ends a whole run
// with a status of its own; a problem with standard output still fails it.
TEST(Run, ASheetKeptInAFileEndsTheRunWithAStatusOfItsOwn) {
    InMemoryRun r(kFighterKeys, fighter_seed());
    r.sink.outcome = PrintOutcome::kept("Sheet saved in Bob.txt (no spool)", kSaved);
    RecordingHost host(r.log);
    host.tells = true;
    EXPECT_EQ(run(r.c, host), RunEnd::kept_sheet());
    EXPECT_EQ(r.end(),
              (std::vector<std::string>{"start_ending", "present", "restore", "line " + kSaved, "finish kept_sheet"}));

    InMemoryRun closed(kFighterKeys, fighter_seed());
    closed.sink.outcome = PrintOutcome::kept("Sheet saved in Bob.txt (no spool)", kSaved);
    RecordingHost failing(closed.log);
    failing.problem = "was closed";
    EXPECT_EQ(run(closed.c, failing), RunEnd::failure());
}

TEST(Run, AnEarlyEndIsToldOnceThePlatformIsRestored) {
    InMemoryRun r("Bo");  // the input ends in the name
    RecordingHost host(r.log);
    EXPECT_EQ(run(r.c, host), RunEnd::failure("quorrinth: the input ended before the character was finished"));
    EXPECT_EQ(r.end(), (std::vector<std::string>{"start_ending early", "present", "restore early",
                                                 "line quorrinth: the input ended before the character was finished",
                                                 "finish failed"}));
}

TEST(Run, ASignalAfterTheStepsOrDuringTheRestoreEndsTheRunByItLast) {
    InMemoryRun late(kFighterKeys, fighter_seed());
    RecordingHost a(late.log);
    a.late_signal = 15;
    EXPECT_EQ(run(late.c, a), RunEnd::by_signal(15));
    EXPECT_EQ(late.end(), (std::vector<std::string>{"start_ending", "present", "restore early",
                                                    "finish interrupted by signal 15"}));

    // An early end, then a signal: the run still tells why it ended early.
    InMemoryRun restoring("");
    RecordingHost b(restoring.log);
    b.signal_while_restoring = 2;
    const std::string why = "quorrinth: the input ended before the character was finished";
    EXPECT_EQ(run(restoring.c, b), RunEnd::by_signal(2, why));
    EXPECT_EQ(restoring.end(), (std::vector<std::string>{"start_ending early", "present", "restore early",
                                                         "line " + why, "finish interrupted by signal 2"}));
}

TEST(Run, AProblemWithStandardOutputIsToldAndFailsARunThatWentWell) {
    InMemoryRun r(kFighterKeys, fighter_seed());
    RecordingHost host(r.log);
    host.problem = "was closed";
    EXPECT_EQ(run(r.c, host), RunEnd::failure());
    EXPECT_EQ(r.end(), (std::vector<std::string>{"start_ending", "present", "restore",
                                                 "line quorrinth: standard output was closed", "finish failed"}));

    InMemoryRun early("");
    RecordingHost failing(early.log);
    failing.problem = "could not be written";
    EXPECT_EQ(run(early.c, failing).way(), RunEnd::Way::failed);
    EXPECT_EQ(early.end()[4], "line quorrinth: standard output could not be written");
}

}  // namespace quorrinth::test
