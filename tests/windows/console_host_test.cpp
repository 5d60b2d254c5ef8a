#include "windows/console_host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "run/run.hpp"
#include "tests/unit/harness.hpp"
#include "tests/windows/scripted_console.hpp"
#include "windows/console_run.hpp"
#include "windows/exit_status.hpp"
#include "windows/standard_streams.hpp"

namespace quorrinth::test {

namespace {

// A whole run of the program on the scripted console, wired as main()
// wires it, with the settable clock and the byte sink for the printer.
struct ConsoleRunOf {
    explicit ConsoleRunOf(const ConsoleSetup& setup, std::vector<ConsoleEvent> events,
                          std::int64_t now = fighter_seed())
        : console(setup, std::move(events)),
          host(console),
          out(console),
          con(host, host.has_display() ? &host : nullptr, host.stdout_is_display() ? nullptr : &out),
          clock(now),
          c{record, con, clock, sink},
          run_host(console, host, out) {}
    int run() { return exit_status(quorrinth::run(c, run_host)); }

    ScriptedConsole console;
    WindowsConsole host;
    StandardOutput out;
    Console con;
    SettableClock clock;
    ByteSink sink;
    Record record;
    Context c;
    ConsoleRun run_host;
};

// The console as the program found it: its keyboard's modes, colours,
// cursor and title.
::testing::AssertionResult found_again(const ScriptedConsole& console, const ConsoleSetup& setup) {
    if (console.modes() == setup.modes && console.attributes() == setup.attributes &&
        console.cursor_visible() == setup.cursor_visible && console.title_now() == setup.title) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the console is not as it was found; its calls:\n" << console.log_text();
}

// Where in the log the last call that starts with `call` stands; -1 for
// none.
long last_call(const ScriptedConsole& console, const std::string& call) {
    const std::vector<std::string>& log = console.log();
    for (auto i = static_cast<long>(log.size()) - 1; i >= 0; --i) {
        if (log[static_cast<std::size_t>(i)].rfind(call, 0) == 0) return i;
    }
    return -1;
}

// The log from the last call that starts with `call` on.
std::vector<std::string> from_last(const ScriptedConsole& console, const std::string& call) {
    const long at = last_call(console, call);
    if (at < 0) return {};
    return {console.log().begin() + at, console.log().end()};
}

const std::string kKeysMode = "SetConsoleMode PROCESSED_INPUT|WINDOW_INPUT";

// The calls that restore a console the run used from the console's keys,
// the cursor under the last screen (its row when it ends at a line's start).
std::vector<std::string> restore_calls(int cursor_row) {
    return {"SetConsoleTextAttribute found", "SetConsoleCursorInfo hidden",
            "SetConsoleCursorPosition 0," + std::to_string(cursor_row), "SetConsoleTitle Command Prompt",
            "SetConsoleMode found"};
}

}  // namespace

// A whole run: the keys' mode, a visible cursor, the window's title and the
// whole window first; at the end, after the last screen, the console's
// colours, cursor, title and modes as found, the cursor under the last
// screen.
TEST(WindowsConsoleHost, AWholeRunSetsTheKeysModeAndRestoresTheConsoleAfterTheLastScreen) {
    const ConsoleSetup setup;
    ConsoleRunOf r(setup, {script::keys(kFighterKeys)});
    EXPECT_EQ(r.run(), 0);
    const std::vector<std::string>& log = r.console.log();
    ASSERT_GE(log.size(), 5u) << r.console.log_text();
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5),
              (std::vector<std::string>{"SetConsoleCtrlHandler", kKeysMode, "SetConsoleCursorInfo visible",
                                        "SetConsoleTitle Quorrinth", "WriteConsoleOutput 80x25 at 0,0"}))
        << r.console.log_text();
    EXPECT_EQ(last_call(r.console, "SetConsoleTitle Quorrinth"), 3) << "titled once";
    EXPECT_EQ(from_last(r.console, "SetConsoleTextAttribute"), restore_calls(19)) << r.console.log_text();
    EXPECT_LT(last_call(r.console, "WriteConsoleOutput"), last_call(r.console, "SetConsoleMode found"));
    EXPECT_TRUE(found_again(r.console, setup));
    EXPECT_EQ(r.console.row(6).substr(0, 17), "PRINTING:     Bob");
    EXPECT_FALSE(r.sink.bytes().empty());
    EXPECT_TRUE(r.console.script_done());
}

// However the run ends, the console is restored after the last screen,
// and the run ends with its status.
TEST(WindowsConsoleHost, EveryWayOutRestoresTheConsole) {
    struct Case {
        const char* name;
        std::vector<ConsoleEvent> events;
        int status;
        std::function<void(ConsoleRunOf&)> arrange = {};
        bool printed = true;  // the sheet went to the printer whole
    };
    const auto control_while_printing = [](DWORD event) {
        return [event](ConsoleRunOf& r) { r.sink.meanwhile = [&r, event] { r.console.control_now(event); }; };
    };
    const Case cases[] = {
        {"the sheet printed", {script::keys(kFighterKeys)}, 0},
        {"the sheet kept in a file",
         {script::keys(kFighterKeys)},
         kKeptStatus,
         [](ConsoleRunOf& r) {
             r.sink.outcome = PrintOutcome::kept("", "quorrinth: the sheet was saved in C:\\Bob.txt (no printer)");
         }},
        {"the sheet neither printed nor kept",
         {script::keys(kFighterKeys)},
         1,
         [](ConsoleRunOf& r) {
             r.sink.outcome = PrintOutcome::lost(
                 "", "quorrinth: the sheet could not be printed or saved; here it is:", "NAME: Bob\r\n");
         }},
        {"the input ends in the name", {script::keys("Bo"), script::input_ends()}, 1, {}, false},
        {"Ctrl-C at the title screen", {script::ctrl_c()}, kControlExitStatus, {}, false},
        {"Ctrl-Break at the class menu",
         {script::keys("Bob\ry71"), script::ctrl_break()},
         kControlExitStatus,
         {},
         false},
        {"the window closed in the name", {script::keys("Bo"), script::window_closed()}, kControlExitStatus, {}, false},
        {"Ctrl-C while the sheet prints",
         {script::keys(kFighterKeys)},
         kControlExitStatus,
         control_while_printing(CTRL_C_EVENT)},
        {"Ctrl-Break while the sheet prints",
         {script::keys(kFighterKeys)},
         kControlExitStatus,
         control_while_printing(CTRL_BREAK_EVENT)},
        {"the window closed while the sheet prints",
         {script::keys(kFighterKeys)},
         kControlExitStatus,
         control_while_printing(CTRL_CLOSE_EVENT)},
        {"Ctrl-C after the last screen",
         {script::keys(kFighterKeys)},
         kControlExitStatus,
         [](ConsoleRunOf& r) { r.console.control_after("SetConsoleTextAttribute", CTRL_C_EVENT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConsoleSetup setup;
        ConsoleRunOf r(setup, c.events);
        if (c.arrange) c.arrange(r);
        EXPECT_EQ(r.run(), c.status) << r.console.log_text();
        EXPECT_TRUE(found_again(r.console, setup));
        EXPECT_EQ(last_call(r.console, "SetConsoleMode"), last_call(r.console, "SetConsoleMode found"))
            << r.console.log_text();
        EXPECT_LT(last_call(r.console, "WriteConsoleOutput"), last_call(r.console, "SetConsoleTextAttribute"))
            << "restored before the last screen:\n"
            << r.console.log_text();
        EXPECT_LT(last_call(r.console, "WriteConsoleOutput"), last_call(r.console, "SetConsoleTitle Command Prompt"))
            << r.console.log_text();
        EXPECT_EQ(r.sink.jobs(), c.printed ? 1 : 0);
        EXPECT_TRUE(r.console.script_done()) << r.console.log_text();
    }
}

// What the run says on standard error, on the console, stands under the
// last screen after the console is restored.
TEST(WindowsConsoleHost, TheClosingLinesFollowTheRestore) {
    const ConsoleSetup setup;
    ConsoleRunOf r(setup, {script::keys("Bo"), script::input_ends()});
    EXPECT_EQ(r.run(), 1);
    EXPECT_EQ(from_last(r.console, "SetConsoleMode found"),
              (std::vector<std::string>{"SetConsoleMode found",
                                        "WriteConsole quorrinth: the input ended before the character was finished",
                                        "WriteConsole ^M^J"}))
        << r.console.log_text();
    EXPECT_EQ(r.console.row(13).substr(0, 30), "quorrinth: the input ended bef");
}

// Keys from a pipe: the console's keyboard is left alone; standard output
// to a pipe gets the run's lines, each ending in CR LF.
TEST(WindowsConsoleHost, WithKeysFromAPipeTheKeyboardsModesAreLeftAlone) {
    ConsoleSetup setup;
    setup.keys = KeysFrom::pipe;
    setup.stdout_to_console = false;
    ConsoleRunOf r(setup, {script::keys(kFighterKeys), script::input_ends()});
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(last_call(r.console, "SetConsoleMode"), -1) << r.console.log_text();
    EXPECT_TRUE(found_again(r.console, setup));
    const std::string& out = r.console.stdout_bytes();
    EXPECT_TRUE(out.starts_with(" \r\n\r\n\r\n\r\nDo you want to keep this score? \r\n")) << out;
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && out[at - 1] == '\r') << "a line without CR LF at " << at << ": " << out;
    }
}

// Without a console at all (keys and output in pipes) nothing of one is
// set, not even a title, and no standard input ends the run at its first
// key.
TEST(WindowsConsoleHost, WithoutAConsoleNothingOfOneIsSet) {
    for (const KeysFrom keys : {KeysFrom::pipe, KeysFrom::nothing}) {
        ConsoleSetup setup;
        setup.has_console = false;
        setup.keys = keys;
        std::vector<ConsoleEvent> events;
        if (keys == KeysFrom::pipe) events = {script::keys(kFighterKeys), script::input_ends()};
        ConsoleRunOf r(setup, events);
        EXPECT_EQ(r.run(), keys == KeysFrom::pipe ? 0 : 1);
        EXPECT_EQ(r.console.log().front(), "SetConsoleCtrlHandler");
        for (const std::string& call : r.console.log()) {
            EXPECT_TRUE(call.starts_with("SetConsoleCtrlHandler") || call.starts_with("WriteFile") ||
                        call.starts_with(">"))
                << call;
        }
    }
}

// The first screen, and one after a resize that changes the rows it has,
// is written whole; in between only what changed.
TEST(WindowsConsoleHost, OnlyWhatChangedIsWrittenUntilTheWindowIsResized) {
    const ConsoleSetup setup;
    ConsoleRunOf r(
        setup, {script::keys("B"), script::keys("o"), script::resize(80, 24), script::keys("b"), script::input_ends()});
    EXPECT_EQ(r.run(), 1);
    const std::vector<std::string> after_o = from_last(r.console, "> keys o");
    ASSERT_GE(after_o.size(), 2u) << r.console.log_text();
    EXPECT_EQ(after_o[1], "WriteConsoleOutput 1x1 at 29,11") << r.console.log_text();
    const std::vector<std::string> after_resize = from_last(r.console, "> resize");
    ASSERT_GE(after_resize.size(), 2u) << r.console.log_text();
    EXPECT_EQ(after_resize[1], "WriteConsoleOutput 80x24 at 0,0") << r.console.log_text();
    EXPECT_EQ(r.console.row(12).substr(28, 3), "Bob");
}

// Made too small, the window asks to be enlarged, light gray on black over
// the whole window whatever its own colours (yellow on blue); enlarged
// again it shows the screen whole.
TEST(WindowsConsoleHost, ShrunkTheWindowAsksToBeEnlarged) {
    const ConsoleSetup setup;
    // Ended by Ctrl-C, the run writes no line over the notice.
    ConsoleRunOf r(setup, {script::keys("B"), script::resize(60, 20), script::ctrl_c()});
    EXPECT_EQ(r.run(), kControlExitStatus);
    EXPECT_EQ(r.console.row(1), "Enlarge the window: the console window must be at least 80 c");
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 60; ++x) ASSERT_EQ(r.console.attribute_at(x, y), 0x07) << x << "," << y;
    }
    EXPECT_TRUE(found_again(r.console, setup));

    ConsoleRunOf again(setup,
                       {script::keys("B"), script::resize(60, 20), script::resize(80, 25), script::input_ends()});
    EXPECT_EQ(again.run(), 1);
    const std::vector<std::string> enlarged = from_last(again.console, "> resize 80x25");
    ASSERT_GE(enlarged.size(), 2u) << again.console.log_text();
    EXPECT_EQ(enlarged[1], "WriteConsoleOutput 80x25 at 0,0") << again.console.log_text();
    EXPECT_EQ(again.console.row(12).substr(28, 1), "B");
}

// Too small at the start, the run is refused before anything is set.
TEST(WindowsConsoleHost, TooSmallAtTheStartTheRunIsRefusedAndNothingIsSet) {
    ConsoleSetup setup;
    setup.cols = 79;
    ScriptedConsole console(setup);
    WindowsConsole host(console);
    EXPECT_EQ(host.refusal(),
              "quorrinth: the console window must be at least 80 columns by 24 rows; this one is 79 by 25");
    EXPECT_TRUE(console.log().empty()) << console.log_text();
}

// A window of the program's own stays after the run until a key pressed
// after its prompt, with the keys' mode meanwhile; not after Ctrl-C.
TEST(WindowsConsoleHost, AWindowOfItsOwnWaitsForAKeyAfterThePrompt) {
    ConsoleSetup setup;
    setup.closes_at_exit = true;
    ConsoleRunOf r(setup, {script::keys(kFighterKeys), script::keys("q")});
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(from_last(r.console, "SetConsoleMode found"), (std::vector<std::string>{"SetConsoleMode found"}));
    const std::vector<std::string> prompt = from_last(r.console, "WriteConsole Press");
    EXPECT_EQ(prompt, (std::vector<std::string>{"WriteConsole Press any key to close this window.", kKeysMode,
                                                "FlushConsoleInputBuffer", "> keys q", "SetConsoleMode found"}))
        << r.console.log_text();
    EXPECT_TRUE(found_again(r.console, setup));

    ConsoleRunOf ended(setup, {script::keys("Bob"), script::ctrl_c()});
    EXPECT_EQ(ended.run(), kControlExitStatus);
    EXPECT_EQ(last_call(ended.console, "WriteConsole Press"), -1) << ended.console.log_text();

    ConsoleRunOf closed(setup, {script::keys(kFighterKeys), script::window_closed()});
    EXPECT_EQ(closed.run(), 0);
    EXPECT_EQ(from_last(closed.console, "> the window closed"),
              (std::vector<std::string>{"> the window closed", "SetConsoleMode found"}))
        << closed.console.log_text();
}

// A wait of the clock's ends the run when a control event has come.
TEST(WindowsConsoleHost, APauseEndsTheRunOnceAControlEventHasCome) {
    ScriptedConsole console;
    WindowsConsole host(console);
    host.start();
    EXPECT_NO_THROW(host.pause(1'000'000));
    console.control_now(CTRL_BREAK_EVENT);
    try {
        host.pause(1'000'000);
        ADD_FAILURE() << "the pause went on";
    } catch (const RunEnd& end) {
        EXPECT_EQ(end, RunEnd::by_signal(SIGINT));
    }
}

// A host that never got to its restore (an exception went through the
// run) restores the console as it goes.
TEST(WindowsConsoleHost, TheHostRestoresTheConsoleWhenItGoes) {
    const ConsoleSetup setup;
    ScriptedConsole console(setup);
    {
        WindowsConsole host(console);
        host.start();
        EXPECT_EQ(console.modes(), static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT));
    }
    EXPECT_TRUE(found_again(console, setup));
}

}  // namespace quorrinth::test
