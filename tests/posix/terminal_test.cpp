// The terminal host's states, driven through a scripted terminal: what it
// writes and which modes it sets, in order, from the start through key
// waits, resizes, stops and signals to each way out.
#include "posix/terminal.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "character/context.hpp"
#include "console/console.hpp"
#include "posix/standard_output.hpp"
#include "posix/terminal_run.hpp"
#include "run/run.hpp"
#include "tests/doubles/byte_sink.hpp"
#include "tests/doubles/settable_clock.hpp"
#include "tests/posix/scripted_terminal.hpp"
#include "tests/unit/harness.hpp"

namespace quorrinth {

namespace {

using namespace script;

// What gives the terminal back: the colours and the cursor as found.
const std::string kReset = "\x1b[0m\x1b[?25h";
// The terminal cleared, as a whole screen is painted.
const std::string kCleared = "\x1b[0m\x1b[2J\x1b[H";
const std::string kInputEnded = "quorrinth: the input ended before the character was finished\n";

// The keys from the start to a screen, with the cursor's row under what
// it shows: where an early end or a stop leaves the cursor.
struct ToScreen {
    const char* name;
    std::string keys;
    std::string below;  // the cursor under the screen, the rest blanked
};
const ToScreen kTitle{"the title", "", "\x1b[24H\x1b[J"};
const ToScreen kRaceMenu{"the race menu", "Bob\ry", "\x1b[21H\x1b[J"};

// A human Fighter from the start to the end of the sheet; the cursor
// stays under the closing notice.
const std::string kWholeRun = test::kFighterKeys;
const std::string kUnderClosingNotice = "\x1b[20;1H";

// The first seed whose scores leave a dwarf of Greyhawk no class.
std::uint16_t seed_without_dwarf_class() {
    for (unsigned s = 0; s < 65536; ++s) {
        const std::vector<int> v = test::values_after(static_cast<std::uint16_t>(s), 7);
        const int str = v[0] % 16 + 3, wis = v[2] % 16 + 3, dex = v[3] % 16 + 3, con = v[4] % 16 + 3 + 1;
        if (wis < 9 && dex < 9 && (str < 9 || con < 7)) return static_cast<std::uint16_t>(s);
    }
    return 0;
}

// One whole run on the scripted terminal, put together as main.cpp puts
// it, with the clock set by hand and the sheet kept in memory.
struct TerminalRunOn {
    explicit TerminalRunOn(TerminalSetup setup, std::vector<ScriptEvent> events = {},
                           std::int64_t now = test::fighter_seed())
        : system(std::move(setup), events),
          terminal(system),
          out(terminal, system),
          console(terminal, terminal.has_display() ? &terminal : nullptr,
                  terminal.stdout_is_display() ? nullptr : &out),
          clock(now),
          c{record, console, clock, sink},
          host(terminal, system, out, false) {}
    int run() { return quorrinth::run(c, host); }

    ScriptedTerminal system;
    Terminal terminal;
    StandardOutput out;
    Console console;
    SettableClock clock;
    ByteSink sink;
    Record record;
    Context c;
    TerminalRun host;
};

}  // namespace

TEST(TerminalStart, TheKeysGoRawBeforeTheFirstScreenWhichGoesWholeInOneWrite) {
    TerminalRunOn r({}, {keys("B"), signal(SIGTERM)});
    r.run();
    const std::vector<std::string> calls = r.system.calls_from("tcsetattr raw", "> keys B");
    EXPECT_TRUE(calls_are(calls, {"tcsetattr raw", "write " + kCleared + "…Press any key to begin…"}));
    EXPECT_EQ(r.system.calls().front(), "tcsetattr raw") << "nothing before the modes";
    // A key: only what changed, the name's screen in place of the title's.
    const std::vector<std::string> after_key = r.system.calls_from("> keys B", "> SIGTERM");
    ASSERT_GE(after_key.size(), 2u);
    for (std::size_t i = 1; i < after_key.size(); ++i) {
        EXPECT_EQ(after_key[i].find("\x1b[2J"), std::string::npos) << visible_bytes(after_key[i]);
    }
    EXPECT_NE(after_key.back().find("Input character's name: \x1b[31mB"), std::string::npos)
        << visible_bytes(after_key.back());
}

TEST(TerminalStart, TheSignalsThatEndARunAStopAResumeAndAResizeAreCaught) {
    ScriptedTerminal system({.ignored = {SIGUSR1}}, {signal(SIGTERM)});
    {
        Terminal terminal(system);
        terminal.start();
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGTSTP, SIGCONT, SIGWINCH}) {
            EXPECT_NE(system.handler(sig), SIG_DFL) << sig;
            EXPECT_NE(system.handler(sig), SIG_IGN) << sig;
        }
        EXPECT_EQ(system.handler(SIGUSR1), SIG_IGN) << "ignored as the program found it";
        EXPECT_EQ(system.handler(SIGPIPE), SIG_IGN) << "a write fails instead";
        EXPECT_EQ(system.handler(SIGXFSZ), SIG_IGN) << "a write fails instead";
        Key key;
        EXPECT_THROW(terminal.next(key, true), RunEnd);
    }
    EXPECT_TRUE(calls_are(system.calls_of("tcsetattr"), {"tcsetattr raw", "tcsetattr saved"}));
}

// The terminal's own size: a larger one is painted again whole, one too
// small gets a notice, and keys typed meanwhile wait until it is large
// enough again.
TEST(TerminalResize, PaintsAgainOrAsksToBeEnlargedAndHoldsTheKeys) {
    TerminalRunOn r({}, {resize(100, 30), resize(60, 20), keys("B"), resize(79, 30), resize(80, 24), signal(SIGTERM)});
    r.run();
    EXPECT_TRUE(calls_are(r.system.calls_from("> resize 100x30", "> resize 60x20"),
                          {"> resize 100x30", "write " + kCleared + "…Press any key to begin…"}));
    EXPECT_TRUE(
        calls_are(r.system.calls_from("> resize 60x20", "> SIGTERM"),
                  {"> resize 60x20", "write …Please enlarge the terminal to at least 80 by 24; it is 60 …by 20.…",
                   "> keys B", "> resize 79x30",
                   "write …Please enlarge the terminal to at least 80 by 24; it is 79 by 30.…", "> resize 80x24",
                   "write " + kCleared + "…Press any key to begin…", "write …", "write …Input character's name: …"}));
}

// A terminal that takes no output is waited for beside the signals: the
// repaint goes once it drains.
TEST(TerminalResize, TheRepaintWaitsForAStalledTerminalToDrain) {
    TerminalRunOn r({}, {stall(), resize(81, 25), drain(), signal(SIGTERM)});
    r.run();
    EXPECT_TRUE(calls_are(r.system.calls_from("> stall", "> SIGTERM"),
                          {"> stall", "> resize 81x25", "> drain", "write " + kCleared + "…Press any key to begin…"}));
}

// While stopped the terminal is the shell's: the cursor under the last
// screen, the colours and modes as found. Continued, the keys are raw
// again and the screen is painted whole before the next key.
TEST(TerminalStop, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
    struct Case {
        ToScreen at;
        std::vector<ScriptEvent> events;  // at the screen
        std::vector<std::string> calls;   // from the first event on
    };
    const Case cases[] = {
        {kTitle,
         {signal(SIGTSTP), fg()},
         {"> SIGTSTP", "write " + kReset + kTitle.below, "tcflush", "tcsetattr saved", "raise SIGTSTP", "> fg",
          "tcsetattr raw", "tcsetattr raw", "write " + kCleared + "…Press any key to begin…"}},
        {kRaceMenu,
         {signal(SIGTSTP), fg()},
         {"> SIGTSTP", "write " + kReset + kRaceMenu.below, "tcflush", "tcsetattr saved", "raise SIGTSTP", "> fg",
          "tcsetattr raw", "tcsetattr raw", "write " + kCleared + "…What race is the character?…"}},
        // Stopped and continued from elsewhere (kill -STOP, kill -CONT).
        {kRaceMenu,
         {signal(SIGCONT)},
         {"> SIGCONT", "tcsetattr raw", "write " + kCleared + "…What race is the character?…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at.name) + ", " + c.calls.front());
        std::vector<ScriptEvent> events{keys(c.at.keys)};
        events.insert(events.end(), c.events.begin(), c.events.end());
        events.insert(events.end(), {keys("7"), signal(SIGTERM)});
        TerminalRunOn r({}, events);
        r.run();
        EXPECT_TRUE(calls_are(r.system.calls_from(c.calls.front(), "> keys 7"), c.calls));
    }
}

// Every way out gives the modes back first; the end's bytes then reach
// the terminal in one write with the lines of standard error that go to
// it, and an end by a signal raises it last, by its default action.
TEST(TerminalEnd, EveryWayOutRestoresTheModesThenWritesTheEndInOneWrite) {
    const std::string closing = "write …Quorrinth Encounter Tables.…" + kReset + kUnderClosingNotice;
    const std::string sent = "quorrinth: sheet sent to office (office-17)\n";
    struct Case {
        const char* what;
        TerminalSetup setup = {};
        std::vector<ScriptEvent> events;
        // What the sheet's device and the terminal do besides.
        std::function<void(TerminalRunOn&)> before = {};
        std::string from;                // the first call of the end
        std::vector<std::string> calls;  // from there on
        int status = 0;
        int ended_by = 0;
        int sheets = 1;  // printed
        std::int64_t now = test::fighter_seed();
    };
    const auto sent_to_office = [](TerminalRunOn& r) {
        r.sink.outcome.report = "quorrinth: sheet sent to office (office-17)";
    };
    const Case cases[] = {
        {.what = "a whole run",
         .events = {keys("Bob\ry71"), keys("2")},
         .from = "> keys 2",
         .calls = {"> keys 2", "write …PRINTING:\x1b[5CBob…", "tcflush", "tcsetattr saved", closing}},
        {.what = "a whole run, where the sheet went said on the terminal",
         .events = {keys(kWholeRun)},
         .before = sent_to_office,
         .from = "tcflush",
         .calls = {"tcflush", "tcsetattr saved", closing + sent}},
        {.what = "a whole run, where the sheet went said on another standard error",
         .setup = {.stderr_to_terminal = false},
         .events = {keys(kWholeRun)},
         .before = sent_to_office,
         .from = "tcflush",
         .calls = {"tcflush", "tcsetattr saved", closing, "stderr " + sent}},
        {.what = "a whole run, standard output to another program",
         .setup = {.stdout_to = StdoutTo::pipe},
         .events = {keys(kWholeRun)},
         .from = "tcflush",
         .calls = {"tcflush", "tcsetattr saved", "write " + kReset}},
        {.what = "a whole run, standard output not written",
         .setup = {.stdout_to = StdoutTo::pipe},
         .events = {keys(kWholeRun)},
         .before = [](TerminalRunOn& r) { r.system.fail_stdout(); },
         .from = "tcflush",
         .calls = {"tcflush", "tcsetattr saved",
                   "write " + kReset + "quorrinth: standard output could not be written\n"},
         .status = 1},
        {.what = "the input ends at the title",
         .events = {input_ends()},
         .from = "> input ends",
         .calls = {"> input ends", "tcflush", "tcsetattr saved", "write " + kReset + kTitle.below + kInputEnded},
         .status = 1,
         .sheets = 0},
        {.what = "no class is open",
         .events = {keys("Ael\ry111"), keys("x")},
         .from = "> keys x",
         .calls = {"> keys x", "tcflush", "tcsetattr saved", "write " + kReset + "\x1b[25H\x1b[J"},
         .status = 1,
         .sheets = 0,
         .now = seed_without_dwarf_class()},
        {.what = "Ctrl-C at the race menu",
         .events = {keys(kRaceMenu.keys), signal(SIGINT)},
         .from = "> SIGINT",
         .calls = {"> SIGINT", "tcflush", "tcsetattr saved", "write " + kReset + kRaceMenu.below, "raise SIGINT",
                   "ended by SIGINT"},
         .status = 128 + SIGINT,
         .ended_by = SIGINT,
         .sheets = 0},
        // The sheet is safe first: the run ends once it is printed.
        {.what = "SIGTERM while the sheet prints",
         .events = {keys(kWholeRun)},
         .before = [](TerminalRunOn& r) { r.sink.meanwhile = [&r] { r.system.signal_now(SIGTERM); }; },
         .from = "> SIGTERM",
         .calls = {"> SIGTERM", "tcflush", "tcsetattr saved", "write …" + kReset + "\x1b[18H\x1b[J", "raise SIGTERM",
                   "ended by SIGTERM"},
         .status = 128 + SIGTERM,
         .ended_by = SIGTERM},
        {.what = "SIGHUP heard while the spool keeps the run waiting",
         .events = {keys(kWholeRun)},
         .before =
             [](TerminalRunOn& r) {
                 r.sink.meanwhile = [&r] {
                     r.system.signal_now(SIGHUP);
                     try {
                         r.terminal.end_if_interrupted_in_wait();
                     } catch (const RunEnd& end) {
                         r.sink.outcome.signal = end.signal;
                     }
                 };
             },
         .from = "> SIGHUP",
         .calls = {"> SIGHUP", "tcflush", "tcsetattr saved", "write " + kReset + "\x1b[7H\x1b[J", "raise SIGHUP",
                   "ended by SIGHUP"},
         .status = 128 + SIGHUP,
         .ended_by = SIGHUP},
        {.what = "a signal too late to be acted on",
         .events = {keys(kWholeRun)},
         .before = [](TerminalRunOn& r) { r.system.signal_after("tcsetattr saved", SIGTERM); },
         .from = "tcflush",
         .calls = {"tcflush", "tcsetattr saved", "> SIGTERM", closing, "raise SIGTERM", "ended by SIGTERM"},
         .ended_by = SIGTERM},
        // Nothing waits for a terminal that is gone or takes nothing.
        {.what = "the terminal hangs up",
         .events = {keys(kRaceMenu.keys), hang_up()},
         .from = "> hang up",
         .calls = {"> hang up", "tcflush", "tcsetattr saved"},
         .status = 1,
         .sheets = 0},
        {.what = "the terminal stalls and a signal comes",
         .events = {stall(), resize(81, 25), signal(SIGTERM)},
         .from = "> stall",
         .calls = {"> stall", "> resize 81x25", "> SIGTERM", "tcflush", "tcsetattr saved", "raise SIGTERM",
                   "ended by SIGTERM"},
         .status = 128 + SIGTERM,
         .ended_by = SIGTERM,
         .sheets = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalRunOn r(c.setup, c.events, c.now);
        if (c.before) c.before(r);
        EXPECT_EQ(r.run(), c.status);
        EXPECT_TRUE(calls_are(r.system.calls_from(c.from), c.calls));
        EXPECT_EQ(r.system.ended_by(), c.ended_by);
        EXPECT_EQ(r.sink.jobs(), c.sheets);
    }
}

// A terminal dropped in the middle of a run (an exception on its way
// out) writes what restores it, then gives the modes back.
TEST(TerminalEnd, ADroppedTerminalIsRestored) {
    ScriptedTerminal system;
    {
        Terminal terminal(system);
        Console console(terminal, &terminal, nullptr);
        terminal.start();
        console.textmode();
        console.cprintf("Bob");
        console.present();
    }
    EXPECT_TRUE(
        calls_are(system.calls(), {"tcsetattr raw", "write " + kCleared + "…Bob…", "write " + kReset + "\x1b[2H\x1b[J",
                                   "tcflush", "tcsetattr saved", "close"}));
}

// Without the terminal on standard input its modes are never changed;
// without a terminal at all nothing but standard output is written.
TEST(TerminalStart, KeysFromAPipeLeaveTheModesAsTheyAre) {
    {
        TerminalRunOn r({.keys_from_terminal = false}, {input_ends()});
        EXPECT_EQ(r.run(), 1);
        EXPECT_TRUE(calls_are(r.system.calls(), {"write " + kCleared + "…Press any key to begin…", "> input ends",
                                                 "write " + kReset + kTitle.below + kInputEnded}));
    }
    {
        TerminalRunOn r({.has_terminal = false}, {keys(kWholeRun)});
        EXPECT_EQ(r.run(), 0);
        for (const std::string& call : r.system.calls()) {
            EXPECT_TRUE(call.rfind("stdout ", 0) == 0 || call.rfind("> ", 0) == 0) << visible_bytes(call);
        }
        EXPECT_NE(r.system.calls().back().find("Quorrinth Encounter Tables."), std::string::npos);
    }
}

// Signals that the program found ignored, or ignores itself, leave the
// run as it was: nothing is written and the next key is taken.
TEST(TerminalSignals, OnesIgnoredChangeNothing) {
    for (const int sig : {SIGUSR1, SIGTSTP, SIGXFSZ}) {
        SCOPED_TRACE(sig);
        TerminalRunOn r({.ignored = {SIGUSR1, SIGTSTP}},
                        {keys(kRaceMenu.keys), signal(sig), keys("7"), signal(SIGTERM)});
        r.run();
        const std::string came = std::string("> SIG") + sigabbrev_np(sig);
        EXPECT_TRUE(calls_are(r.system.calls_from(came, "> keys 7"), {came}));
        const std::vector<std::string> calls = r.system.calls_from("> keys 7");
        ASSERT_GE(calls.size(), 2u);
        EXPECT_NE(calls[1].find("What world is the human from?"), std::string::npos) << visible_bytes(calls[1]);
    }
}

}  // namespace quorrinth
