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
        if (late_signal != 0) throw RunEnd{128 + late_signal, "", late_signal};
    }
    void restore(RunEnd& end, bool early) override {
        log.calls.emplace_back(early ? "restore early" : "restore");
        if (signal_while_restoring != 0 && end.signal == 0) end.signal = signal_while_restoring;
    }
    bool reports_where_sheet_went() const override { return tells; }
    const char* output_problem() const override { return problem; }
    void finish(const RunEnd& end, const std::vector<std::string>& lines) override {
        for (const std::string& line : lines) log.calls.push_back("line " + line);
        std::string last = "finish " + std::to_string(end.status);
        if (end.signal != 0) last += " signal " + std::to_string(end.signal);
        log.calls.push_back(last);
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
        EXPECT_EQ(run(r.c, host), 0);
        EXPECT_EQ(r.log.calls.front(), "start");
        std::vector<std::string> want = {"start_ending", "present", "restore"};
        if (tells) want.push_back("line " + kSaved);
        want.emplace_back("finish 0");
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
    EXPECT_EQ(run(r.c, host), kKeptStatus);
    EXPECT_EQ(r.end(), (std::vector<std::string>{"start_ending", "present", "restore", "line " + kSaved,
                                                 "finish " + std::to_string(kKeptStatus)}));

    InMemoryRun closed(kFighterKeys, fighter_seed());
    closed.sink.outcome = PrintOutcome::kept("Sheet saved in Bob.txt (no spool)", kSaved);
    RecordingHost failing(closed.log);
    failing.problem = "was closed";
    EXPECT_EQ(run(closed.c, failing), 1);
}

TEST(Run, AnEarlyEndIsToldOnceThePlatformIsGivenBack) {
    InMemoryRun r("Bo");  // the input ends in the name
    RecordingHost host(r.log);
    EXPECT_EQ(run(r.c, host), 1);
    EXPECT_EQ(r.end(), (std::vector<std::string>{"start_ending early", "present", "restore early",
                                                 "line quorrinth: the input ended before the character was finished",
                                                 "finish 1"}));
}

TEST(Run, ASignalAfterTheStepsOrDuringTheRestoreEndsTheRunByItLast) {
    InMemoryRun late(kFighterKeys, fighter_seed());
    RecordingHost a(late.log);
    a.late_signal = 15;
    EXPECT_EQ(run(late.c, a), 128 + 15);
    EXPECT_EQ(late.end(),
              (std::vector<std::string>{"start_ending", "present", "restore early", "finish 143 signal 15"}));

    InMemoryRun restoring("");
    RecordingHost b(restoring.log);
    b.signal_while_restoring = 2;
    EXPECT_EQ(run(restoring.c, b), 1);
    EXPECT_EQ(restoring.end().back(), "finish 1 signal 2");
}

TEST(Run, AProblemWithStandardOutputIsToldAndFailsARunThatWentWell) {
    InMemoryRun r(kFighterKeys, fighter_seed());
    RecordingHost host(r.log);
    host.problem = "was closed";
    EXPECT_EQ(run(r.c, host), 1);
    EXPECT_EQ(r.end(), (std::vector<std::string>{"start_ending", "present", "restore",
                                                 "line quorrinth: standard output was closed", "finish 1"}));

    InMemoryRun early("");
    RecordingHost failing(early.log);
    failing.problem = "could not be written";
    EXPECT_EQ(run(early.c, failing), 1);
    EXPECT_EQ(early.end()[4], "line quorrinth: standard output could not be written");
}

}  // namespace quorrinth::test
