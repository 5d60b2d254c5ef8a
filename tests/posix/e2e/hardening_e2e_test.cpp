// Bad input and hard ends, on the real program and terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "run/run.hpp"
#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

// A frozen time of the same year whose seed is `seed`.
std::string time_with_seed(unsigned seed) {
    const std::time_t t = static_cast<std::time_t>(27435) * 65536 + seed;
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
    return buf;
}

// The first seed whose roll leaves a dwarf without a class.
unsigned seed_without_dwarf_class() {
    for (unsigned s = 0; s < 65536; ++s) {
        std::uint32_t state = s;
        int v[7];
        for (int& x : v) {
            state = state * 22695477u + 1u;
            x = static_cast<int>((state >> 16) & 0x7FFF) % 16 + 3;
        }
        const int str = v[0], wis = v[2], dex = v[3], con = v[4] + 1;
        if (wis < 9 && dex < 9 && (str < 9 || con < 7)) return s;
    }
    return 0;
}

// One screen of the run: the keys that reach it from the title, and a
// text that shows it is drawn.
struct Screen {
    const char* name;
    std::string keys;
    int x, y;
    std::string shows;
};

const Screen kScreens[] = {
    {"title", "", 29, 22, "Press any key to begin"},
    {"name", "A", 5, 12, "Input character's name: A"},
    {"scores", "Ael\r", 1, 23, "Do you want to keep this score?"},
    {"race", "Ael\ry", 15, 20, "What race is the character?"},
    {"world", "Ael\ry2", 20, 10, "What world is the elf from?"},
    {"subrace", "Ael\ry22", 20, 10, "1              Gold Elf"},
    {"class", "Ael\ry221", 20, 14, "5              Magic-User"},
};

}  // namespace

TEST(AtEveryScreen, CtrlCEndsTheRunWithTheTerminalAsBefore) {
    for (const Screen& screen : kScreens) {
        PtySession s;
        ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin")) << screen.name;
        s.type(screen.keys);
        ASSERT_TRUE(s.wait_for_text(screen.x, screen.y, screen.shows)) << screen.name;
        s.type("\x03");
        EXPECT_TRUE(killed(s.wait_exit(), SIGINT)) << screen.name;
        EXPECT_EQ(s.stty(), s.stty_before()) << screen.name;
        EXPECT_TRUE(s.cursor_visible()) << screen.name;
        EXPECT_EQ(s.text_at(screen.x, screen.y, screen.shows.size()), screen.shows) << "the last screen stays";
    }
}

// Nobody reads the terminal (a stalled link, a frozen emulator): it is
// full, and resizes ask for whole repaints that it cannot take. A signal
// still ends the run, and giving the terminal back waits for nothing.
TEST(StalledTerminal, ASignalStillEndsTheRun) {
    struct Case {
        const char* what;
        int sig;
        std::string typed;  // the signal typed, or sent when empty
    };
    const Case cases[] = {{"SIGTERM", SIGTERM, ""}, {"SIGHUP", SIGHUP, ""}, {"Ctrl-C", SIGINT, "\x03"}};
    for (const Case& c : cases) {
        PtySession s;
        ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin")) << c.what;
        s.stop_reading();
        s.fill_output();
        for (int i = 1; i <= 3; ++i) {
            // Each resize is answered by a write that the terminal refuses.
            const long long writes = s.io().write_calls;
            s.resize(80 + i % 2, 25);
            ASSERT_TRUE(s.wait_until([&] { return s.io().write_calls > writes; })) << c.what;
            s.fill_output();  // what the terminal took meanwhile
        }
        if (c.typed.empty()) {
            s.signal(c.sig);
        } else {
            s.type(c.typed);
        }
        EXPECT_TRUE(killed(s.wait_exit(3000), c.sig)) << c.what;
        EXPECT_EQ(s.stty(), s.stty_before()) << c.what;
        s.read_again();
    }
}

TEST(AtEveryScreen, EndOfInputEndsTheRunWithItsLine) {
    for (const Screen& screen : kScreens) {
        SessionOptions o;
        o.keys_from_pipe = true;
        PtySession s(o);
        s.type(screen.keys);
        ASSERT_TRUE(s.wait_for_text(screen.x, screen.y, screen.shows)) << screen.name;
        s.close_keys();
        EXPECT_TRUE(exited(s.wait_exit(), 1)) << screen.name;
        EXPECT_EQ(s.stderr_text(), "quorrinth: the input ended before the character was finished\n") << screen.name;
        EXPECT_EQ(s.stty(), s.stty_before()) << screen.name;
    }
}

TEST(AtEveryScreen, KeysWithoutACodeAndHighBytesAreIgnored) {
    // Arrows, function keys, Alt, Escape and bytes of 128 and above at
    // every menu; the run goes on as if they were never typed.
    const std::string noise = "\x1b[A\x1b[B\x1bOP\x1b[15~\x1b[1;5C\x1bx\xc3\xa9\xff\x80";
    SessionOptions o;
    o.lp = "";
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type(" ");  // leaves the title without starting the name
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: "));
    s.type("\x1b[A\x1b[15~\x1bOPAel\r");
    ASSERT_TRUE(s.wait_for_text(1, 23, "Do you want to keep this score?"));
    s.type("y");
    struct Step {
        int x, y;
        std::string shows;
        const char* key;
    };
    const Step steps[] = {{15, 20, "What race is the character?", "2"},
                          {20, 10, "What world is the elf from?", "2"},
                          {20, 10, "1              Gold Elf", "1"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shows);
        ASSERT_TRUE(s.wait_for_text(step.x, step.y, step.shows));
        // The noise is read on its own before the key comes.
        const long long read = s.io().bytes_read;
        s.type(noise);
        ASSERT_TRUE(s.wait_until([&] { return s.io().bytes_read >= read + static_cast<long long>(noise.size()); }));
        s.type(step.key);
    }
    ASSERT_TRUE(s.wait_for_text(20, 14, "5              Magic-User"));
    s.type(noise + "5");
    EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

TEST(Names, LongControlAndUtf8Names) {
    struct Case {
        const char* what;
        std::string typed;
        std::string name;
        std::string file;
    };
    const Case cases[] = {
        {"300 letters: 119 kept", std::string(300, 'n') + "\r", std::string(119, 'n'), std::string(119, 'n') + ".txt"},
        {"only sequences and control bytes, then a letter", "\x1b[A\x01\x02\x1b[15~\x7f\x04Q\r", "Q", "Q.txt"},
        {"utf-8", "Zo\xc3\xab\xe2\x98\x85\r", "Zo\xc3\xab\xe2\x98\x85", "Zo\xc3\xab\xe2\x98\x85.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionOptions o;
        o.lp = "";
        PtySession s(o);
        ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
        s.type(c.typed);
        ASSERT_TRUE(s.wait_for_text(1, 23, "Do you want to keep this score?"));
        s.type("y221");
        ASSERT_TRUE(s.wait_for_text(20, 14, "5              Magic-User"));
        s.type("5");
        EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
        const std::string sheet = read_file(s.cwd() + "/" + c.file);
        EXPECT_NE(sheet.find("NAME:        " + c.name + "\r\n\r\nCLASS:"), std::string::npos);
        EXPECT_EQ(s.stty(), s.stty_before());
    }
}

TEST(Names, AUtf8NameIsEchoedInItsCells) {
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type(
        "Zo\xc3\xab"
        "x\x7f");
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: Zo\xc3\xab "));
    EXPECT_TRUE(s.wait_for_cursor(32, 12)) << s.cursor_x() << "," << s.cursor_y();
    s.type("\x03");
    s.wait_exit();
}

TEST(NoClass, TheNoticeAndOneKeyEndTheRunWithoutASheet) {
    const std::string when = time_with_seed(seed_without_dwarf_class());
    for (const bool by_key : {true, false}) {
        SCOPED_TRACE(by_key ? "a key after the notice" : "the input ends after the notice");
        SessionOptions o;
        o.lp = "";
        o.keys_from_pipe = !by_key;
        o.argv = {program_path()};
        o.env = {std::string("LD_PRELOAD=") + kFakeTimeLibrary, "FAKETIME=" + when};
        PtySession s(o);
        s.type("Ael\ry111");  // a dwarf of Greyhawk, a Gray Dwarf
        ASSERT_TRUE(s.wait_for_text(20, 24, "No class is open to this character. Press any key to end."));
        EXPECT_EQ(s.fg(20, 24), kLightRed);
        EXPECT_EQ(s.fg(20, 10), kDarkGray);
        if (by_key) {
            s.type("\x1b[A");
        } else {
            s.close_keys();
        }
        EXPECT_TRUE(exited(s.wait_exit(), 1));
        EXPECT_EQ(s.stderr_text(), "");
        EXPECT_EQ(s.stty(), s.stty_before());
        EXPECT_EQ(access((s.cwd() + "/Ael.txt").c_str(), F_OK), -1) << "no sheet";
    }
}

TEST(Printing, ASignalWhilePrintingEndsTheRunOnceTheSheetIsSafe) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(testing::Message() << "signal " << sig);
        SessionOptions o;
        o.lp = WaitingLp::kScript;  // it reads the sheet only once the signal has come
        PtySession s(o);
        WaitingLp lp(s);
        to_elf_class_menu(s);
        s.type("5");
        ASSERT_TRUE(s.wait_for_text(1, 6, "PRINTING:"));
        ASSERT_TRUE(lp.waits(s));
        if (sig == SIGINT) {
            s.type("\x03");  // to the terminal's foreground: the program, not lp
        } else {
            s.signal(sig);
        }
        ASSERT_TRUE(lp.let_go());
        EXPECT_TRUE(killed(s.wait_exit(), sig));  // after lp has ended
        EXPECT_EQ(read_file(s.cwd() + "/job"), elf_sheet());
        EXPECT_EQ(s.stty(), s.stty_before());
    }
}

TEST(Printing, AFullDiskLeavesNoHalfSheetAndSaysSo) {
    SessionOptions o;
    o.lp = "";
    o.wrap = "ulimit -f 1;";  // files of at most 512 bytes
    o.env = {"HOME=/nonexistent/home", "TMPDIR=/nonexistent/tmp"};
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), 1));
    EXPECT_EQ(s.text_at(1, 8, 65), "The sheet could not be printed or saved: it is on standard error.");
    EXPECT_EQ(s.stderr_text(),
              "quorrinth: the sheet could not be printed (there is no lp command; install the cups-client package) or "
              "saved (cannot write Ael.txt: File "
              "too large; cannot create /nonexistent/home/Ael.txt: No such file or directory; cannot create "
              "/nonexistent/tmp/Ael.txt: No such file or directory); here it is:\n" +
                  elf_sheet());
    EXPECT_EQ(access((s.cwd() + "/Ael.txt").c_str(), F_OK), -1) << "no half sheet";
    EXPECT_EQ(s.stty(), s.stty_before());
}

TEST(Printing, StandardOutputFullIsReportedAndTheSheetKept) {
    SessionOptions o;
    o.lp = "";
    o.wrap = "exec >/dev/full;";
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), 1));
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
    EXPECT_EQ(s.stderr_text(),
              saved_line(s.cwd() + "/Ael.txt", "there is no lp command; install the cups-client package") +
                  "quorrinth: standard output could not be written\n");
}

TEST(Printing, StandardOutputClosedIsReportedAndTheSheetKept) {
    // On a running clock that starts at the frozen time's second (the time
    // library would itself take the closed descriptor): typed ahead, the
    // run rolls in that second, where a Thief is open to a human.
    SessionOptions o;
    o.lp = "";
    o.argv = {"/bin/sh", "-c", "exec >&-; exec \"$0\"", program_path()};
    o.env = {std::string("LD_PRELOAD=") + QUORRINTH_CLOCK_SHIFT,
             "QUORRINTH_CLOCK_START=" + std::to_string(27435LL * 65536 + 1000)};
    PtySession s(o);
    s.type("Ael\ry713");
    EXPECT_TRUE(exited(s.wait_exit(), 1));
    EXPECT_NE(read_file(s.cwd() + "/Ael.txt").find("CLASS:       Thief\r\n"), std::string::npos);
    EXPECT_EQ(s.stderr_text(),
              saved_line(s.cwd() + "/Ael.txt", "there is no lp command; install the cups-client package") +
                  "quorrinth: standard output was closed\n");
}

}  // namespace quorrinth::e2e
