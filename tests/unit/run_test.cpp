#include "generator/run.hpp"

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
    void after_steps() override {
        log.calls.emplace_back("after_steps");
        if (late_signal != 0) throw RunEnd{128 + late_signal, "", late_signal};
    }
    void ending() override { log.calls.emplace_back("ending"); }
    void restore(RunEnd& end, bool early) override {
        log.calls.push_back(early ? "restore early" : "restore");
        if (signal_while_restoring != 0 && end.signal == 0) end.signal = signal_while_restoring;
    }
    void error_line(std::string_view text) override { log.calls.push_back("line " + std::string(text)); }
    bool has_display() const override { return display; }
    bool report_sheet_always() const override { return report_always; }
    const char* output_problem() const override { return problem; }
    void before_exit(const RunEnd& end) override { log.calls.push_back("before_exit " + std::to_string(end.status)); }
    void end_by_signal(int signal) override { log.calls.push_back("signal " + std::to_string(signal)); }

    Log& log;
    bool display = true;
    bool report_always = false;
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
    // before the restore, the end's start before it, and the check after
    // the last step before that.
    std::vector<std::string> end() const {
        const std::vector<std::string>& v = log.calls;
        auto from = std::find_if(v.begin(), v.end(), [](const std::string& s) { return s.rfind("restore", 0) == 0; });
        for (const char* before : {"present", "ending", "after_steps"}) {
            if (from != v.begin() && *(from - 1) == before) --from;
        }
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

TEST(Run, AWholeRunEndsWithStatusZeroAndTellsWhereTheSheetWentOnlyWithoutAScreen) {
    struct Case {
        const char* what;
        bool display, report_always;
        bool told;
    };
    for (const Case& k : {Case{"a screen showed the notice", true, false, false}, Case{"no screen", false, false, true},
                          Case{"a host that always tells", true, true, true}}) {
        InMemoryRun r(kFighterKeys, fighter_seed());
        r.sink.outcome.report = kSaved;
        RecordingHost host(r.log);
        host.display = k.display;
        host.report_always = k.report_always;
        EXPECT_EQ(run(r.c, host), 0) << k.what;
        EXPECT_EQ(r.log.calls.front(), "start") << k.what;
        std::vector<std::string> want = {"after_steps", "ending", "present", "restore"};
        if (k.told) want.push_back("line " + kSaved);
        want.emplace_back("before_exit 0");
        EXPECT_EQ(r.end(), want) << k.what;
    }
}

TEST(Run, AnEarlyEndIsToldOnceThePlatformIsGivenBack) {
    InMemoryRun r("Bo");  // the input ends in the name
    RecordingHost host(r.log);
    EXPECT_EQ(run(r.c, host), 1);
    EXPECT_EQ(r.end(), (std::vector<std::string>{"ending", "present", "restore early",
                                                 "line quorrinth: the input ended before the character was finished",
                                                 "before_exit 1"}));
}

TEST(Run, ASignalAfterTheStepsOrDuringTheRestoreEndsTheRunByItLast) {
    InMemoryRun late(kFighterKeys, fighter_seed());
    RecordingHost a(late.log);
    a.late_signal = 15;
    EXPECT_EQ(run(late.c, a), 128 + 15);
    EXPECT_EQ(late.end(), (std::vector<std::string>{"after_steps", "ending", "present", "restore early",
                                                    "before_exit 143", "signal 15"}));

    InMemoryRun restoring("");
    RecordingHost b(restoring.log);
    b.signal_while_restoring = 2;
    EXPECT_EQ(run(restoring.c, b), 1);
    EXPECT_EQ(restoring.end().back(), "signal 2");
}

TEST(Run, AProblemWithStandardOutputIsToldAndFailsARunThatWentWell) {
    InMemoryRun r(kFighterKeys, fighter_seed());
    RecordingHost host(r.log);
    host.problem = "was closed";
    EXPECT_EQ(run(r.c, host), 1);
    EXPECT_EQ(r.end(), (std::vector<std::string>{"after_steps", "ending", "present", "restore",
                                                 "line quorrinth: standard output was closed", "before_exit 1"}));

    InMemoryRun early("");
    RecordingHost failing(early.log);
    failing.problem = "could not be written";
    EXPECT_EQ(run(early.c, failing), 1);
    EXPECT_EQ(early.end()[4], "line quorrinth: standard output could not be written");
}

}  // namespace quorrinth::test
