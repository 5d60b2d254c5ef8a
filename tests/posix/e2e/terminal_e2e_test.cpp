// The real program on a real pseudo-terminal, the clock frozen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "run/run.hpp"
#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

void to_title(PtySession& s) { ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin")) << s.row(22); }

}  // namespace

TEST(Terminal, TitleScreenNameAndScoresInTheirCells) {
    PtySession s;
    to_title(s);
    ASSERT_TRUE(s.wait_for_cursor(51, 22)) << s.cursor_x() << "," << s.cursor_y();
    EXPECT_EQ(s.row(1), std::string(78, '_') + "  ");
    EXPECT_EQ(s.fg(1, 1), kYellow);
    // The host's own colours as a text-mode console has them, whatever the
    // terminal's own: every cell on black, the blanks under the border
    // light gray.
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) ASSERT_EQ(s.bg(x, y), kBlack) << x << "," << y;
    }
    EXPECT_EQ(s.fg(1, 24), kLightGray);
    EXPECT_EQ(s.text_at(1, 12, 1), "|");
    EXPECT_EQ(s.text_at(78, 12, 1), "|");
    EXPECT_EQ(s.text_at(26, 5, 9), "Quorrinth");
    EXPECT_EQ(s.fg(26, 5), kLightMagenta);
    EXPECT_EQ(s.fg(29, 22), kLightCyan);

    s.type("B");
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: B"));
    EXPECT_EQ(s.fg(5, 12), kLightGreen);
    EXPECT_EQ(s.bg(5, 12), kBlack);
    EXPECT_EQ(s.fg(29, 12), kRed);
    EXPECT_EQ(s.bg(29, 12), kBlack);
    EXPECT_EQ(s.row(22), std::string(80, ' '));
    s.type("ob\x1b[Dx\x7f\r");  // an arrow never enters the name; backspace takes the x back
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    EXPECT_EQ(s.fg(20, 15), kMagenta);
    EXPECT_EQ(s.bg(20, 15), kBlack);
    EXPECT_EQ(s.text_at(20, 21, 18), "COMELINESS:     17");
    EXPECT_EQ(s.text_at(1, 23, 32), "Do you want to keep this score? ");
    EXPECT_TRUE(s.wait_for_cursor(33, 23)) << s.cursor_x() << "," << s.cursor_y();
    s.signal(SIGTERM);
    EXPECT_TRUE(killed(s.wait_exit(), SIGTERM));
}

TEST(Terminal, IsAsBeforeAfterANormalEnd) {
    PtySession s;
    to_title(s);
    s.type("Bob\ry");
    ASSERT_TRUE(s.wait_for_text(15, 20, "What race is the character?"));
    s.type("71");  // a human of Greyhawk; seed 1000 allows the Thief
    ASSERT_TRUE(s.wait_for_text(20, 8, "3              Thief"));
    s.type("3");
    const int status = s.wait_exit();
    EXPECT_TRUE(exited(status, kKeptStatus)) << status;
    EXPECT_EQ(s.stty(), s.stty_before());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.text_at(1, 6, 18), "PRINTING:     Bob ");
    EXPECT_EQ(s.stderr_text(),
              saved_line(s.cwd() + "/Bob.txt", "there is no lp command; install the cups-client package"));
}

TEST(Terminal, IsAsBeforeAfterCtrlC) {
    PtySession s;
    to_title(s);
    s.type("\x03");
    EXPECT_TRUE(killed(s.wait_exit(), SIGINT));
    EXPECT_EQ(s.stty(), s.stty_before());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.text_at(26, 5, 9), "Quorrinth");  // the last screen stays
}

// The reason stands on a line of its own under the title screen's
// border, and the shell's prompt would follow on the next.
TEST(Terminal, AnEarlyEndSaysWhyBelowTheLastScreen) {
    SessionOptions o;
    o.keys_from_pipe = true;
    o.stderr_to_pipe = false;
    PtySession s(o);
    to_title(s);
    s.close_keys();
    EXPECT_TRUE(exited(s.wait_exit(), 1));
    const std::string line = "quorrinth: the input ended before the character was finished";
    EXPECT_EQ(s.row(23), std::string(78, '_') + "  ");
    EXPECT_EQ(s.row(24), line + std::string(80 - line.size(), ' '));
    EXPECT_EQ(s.bg(1, 24), kHostColour);  // the terminal's own colours are back
    EXPECT_EQ(s.fg(1, 24), kHostColour);
    EXPECT_EQ(s.cursor_y(), 25);
    EXPECT_EQ(s.cursor_x(), 1);
    EXPECT_EQ(s.text_at(26, 5, 9), "Quorrinth");
}

// Once the terminal is given back, standard error on the terminal says
// where the sheet went, on a line of its own under the last screen.
TEST(Printing, WhereTheSheetWentStandsUnderTheLastScreen) {
    SessionOptions o;
    o.lp = "cat > /dev/null; echo 'request id is office-17 (1 file(s))'";
    o.stderr_to_pipe = false;
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), 0));
    const std::string line = "quorrinth: sheet sent to office (office-17)";
    int y = 1;
    while (y < 25 && s.row(y).rfind(line, 0) != 0) ++y;
    ASSERT_LT(y, 25) << s.raw_output();
    EXPECT_GT(y, 8);
    EXPECT_EQ(s.row(y), line + std::string(80 - line.size(), ' '));
    EXPECT_EQ(s.text_at(1, 6, 17), "PRINTING:     Ael");  // the last screen stays
    EXPECT_EQ(s.cursor_y(), y + 1);
    EXPECT_EQ(s.cursor_x(), 1);
    const std::size_t reset = s.raw_output().rfind("\x1b[?25h");
    ASSERT_NE(reset, std::string::npos);
    EXPECT_GT(s.raw_output().find(line), reset) << "after the terminal is given back";
    EXPECT_EQ(s.stty(), s.stty_before());
}

// The end of a run reaches the terminal in one write: the last screen,
// the terminal given back and the line that standard error, this same
// terminal, says.
TEST(Printing, TheEndReachesTheTerminalInOneWrite) {
    enum class Keys { EndAtOnce, EndAtTheTitle, WholeRun };
    struct Case {
        const char* what;
        Keys keys;
        const char* line;
        const char* shown;  // what the last write shows besides
    };
    for (const Case& c :
         {Case{"the input has ended at the start", Keys::EndAtOnce, "quorrinth: the input ended before",
               "Press any key to begin"},
          Case{"the input ends at the title", Keys::EndAtTheTitle, "quorrinth: the input ended before", ""},
          Case{"a whole run", Keys::WholeRun, "quorrinth: sheet sent to office (office-17)", ""}}) {
        char folder[] = "/tmp/quorrinth-writes-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string log = std::string(folder) + "/writes";
        SessionOptions o;
        o.argv = {"/usr/bin/strace", "-qq", "-e", "trace=openat,write", "-s", "65536", "-o", log, program_path()};
        o.env = {std::string("LD_PRELOAD=") + kFakeTimeLibrary, std::string("FAKETIME=") + kFrozenTime};
        o.lp = "cat > /dev/null; echo 'request id is office-17 (1 file(s))'";
        o.stderr_to_pipe = false;
        o.keys_from_pipe = c.keys != Keys::WholeRun;
        PtySession s(o);
        if (c.keys == Keys::EndAtOnce) s.close_keys();
        to_title(s);
        if (c.keys == Keys::EndAtTheTitle) s.close_keys();
        if (c.keys == Keys::WholeRun) s.type("Ael\ry4215");  // a half-elf Magic-User
        EXPECT_TRUE(exited(s.wait_exit(), c.keys == Keys::WholeRun ? 0 : 1)) << c.what;
        // The writes to the terminal the program opened, and to standard
        // error (a sanitizer's runtime writes elsewhere of its own).
        const std::string writes = read_file(log);
        const std::size_t open = writes.find("openat(AT_FDCWD, \"/dev/tty\", ");
        ASSERT_NE(open, std::string::npos) << c.what << ":\n" << writes;
        const std::size_t eq = writes.find("= ", open);
        const std::string tty = "write(" + writes.substr(eq + 2, writes.find('\n', eq) - eq - 2) + ", ";
        EXPECT_EQ(writes.find("write(2, "), std::string::npos) << c.what << ":\n" << writes;
        const std::size_t last = writes.rfind(tty);
        ASSERT_NE(last, std::string::npos) << c.what << ":\n" << writes;
        const std::string end = writes.substr(last, writes.find('\n', last) - last);
        EXPECT_NE(end.find("\\33[?25h"), std::string::npos) << c.what << ": " << end;
        EXPECT_NE(end.find(c.line), std::string::npos) << c.what << ": " << end;
        EXPECT_NE(end.find(c.shown), std::string::npos) << c.what << ": " << end;
        EXPECT_NE(s.raw_output().find(c.line), std::string::npos) << c.what;
        EXPECT_EQ(s.stty(), s.stty_before()) << c.what;
        std::remove(log.c_str());
        rmdir(folder);
    }
}

TEST(Terminal, EndOfInputEndsTheRunWithALine) {
    SessionOptions o;
    o.keys_from_pipe = true;
    PtySession s(o);
    to_title(s);
    s.type("Bob\r");
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    s.close_keys();
    EXPECT_TRUE(exited(s.wait_exit(), 1));
    EXPECT_EQ(s.stderr_text(), "quorrinth: the input ended before the character was finished\n");
    EXPECT_EQ(s.stty(), s.stty_before());
}

TEST(Screens, OnePassThroughScoresRaceWorldSubraceAndClass) {
    SessionOptions o;
    o.stdout_to_pipe = true;  // each roll's question says that its screen was shown
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type("Ael\r");
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    s.type("n\x1b[A");  // same second: the same roll twice more
    const std::string question = "\n\nDo you want to keep this score? ";
    ASSERT_TRUE(s.wait_until([&] { return s.stdout_text() == " \n\n" + question + question + question; }))
        << s.stdout_text();
    s.catch_up();
    EXPECT_EQ(s.text_at(20, 16, 18), "INTELLIGENCE:   17");
    s.type("y");
    ASSERT_TRUE(s.wait_for_text(15, 20, "What race is the character?"));
    EXPECT_EQ(s.text_at(28, 5, 5), "RACES");
    EXPECT_EQ(s.fg(28, 5), kLightRed);
    EXPECT_EQ(s.text_at(25, 10, 7), "1=Dwarf");
    EXPECT_EQ(s.text_at(25, 16, 7), "7=Human");
    EXPECT_EQ(s.fg(25, 13), kBrown);
    EXPECT_EQ(s.fg(15, 20), kCyan);
    EXPECT_EQ(s.bg(15, 20), kBlack);
    s.type(
        "9\x1b[B"
        "2");  // '9' and an arrow are ignored
    ASSERT_TRUE(s.wait_for_text(20, 10, "What world is the elf from?"));
    EXPECT_EQ(s.fg(20, 10), kCyan);
    EXPECT_EQ(s.text_at(20, 14, 23), "1              Greyhawk");
    EXPECT_EQ(s.text_at(20, 16, 31), "2              Forgotten Realms");
    EXPECT_EQ(s.fg(20, 14), kDarkGray);
    EXPECT_EQ(s.fg(20, 16), kDarkGray);
    s.type("2");
    ASSERT_TRUE(s.wait_for_text(20, 10, "1              Gold Elf"));
    EXPECT_EQ(s.text_at(20, 16, 22), "4              Sea Elf");
    EXPECT_EQ(s.fg(20, 12), kBrown);
    s.type("1");
    ASSERT_TRUE(s.wait_for_text(20, 14, "5              Magic-User"));
    EXPECT_EQ(s.fg(20, 6), kDarkGray);  // Cleric: wisdom 6
    EXPECT_EQ(s.fg(20, 10), kRed);      // Thief: dexterity 13
    EXPECT_EQ(s.fg(20, 14), kRed);
    EXPECT_EQ(s.fg(20, 18), kDarkGray);  // Ranger
    EXPECT_EQ(s.text_at(20, 18, 21), "7              Ranger");
    s.type("15");  // gray: the Cleric is not taken, the Magic-User is
    EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

// A spool that takes the job and keeps the run waiting: after a few
// seconds a line under the notice says so; once the spool answers it goes,
// and the last screen is the one that a spool answering at once leaves,
// which never shows the line.
TEST(Printing, AWaitForTheSpoolIsShownUntilItAnswers) {
    const std::string line = "Waiting for the print spool (at most 30 seconds in all)";
    SessionOptions o;
    o.lp = WaitingLp::kScript;
    PtySession waited(o);
    WaitingLp lp(waited);
    to_elf_class_menu(waited);
    waited.type("5");
    ASSERT_TRUE(waited.wait_for_text(1, 6, "PRINTING:     Ael"));
    ASSERT_TRUE(lp.waits(waited));
    ASSERT_TRUE(waited.wait_for_text(1, 8, line, 30000)) << waited.row(8);
    EXPECT_EQ(waited.row(8), line + std::string(80 - line.size(), ' '));
    EXPECT_EQ(waited.fg(1, 8), kYellow);
    EXPECT_EQ(waited.bg(1, 8), kBlack);
    EXPECT_EQ(waited.text_at(1, 6, 17), "PRINTING:     Ael");
    ASSERT_TRUE(lp.let_go());
    EXPECT_TRUE(exited(waited.wait_exit(), 0));
    EXPECT_EQ(read_file(waited.cwd() + "/job"), elf_sheet());

    o.lp = "exec /bin/cat > job";
    PtySession at_once(o);
    to_elf_class_menu(at_once);
    at_once.type("5");
    EXPECT_TRUE(exited(at_once.wait_exit(), 0));
    EXPECT_EQ(read_file(at_once.cwd() + "/job"), elf_sheet());
    EXPECT_EQ(at_once.raw_output().find("Waiting for"), std::string::npos) << "a spool that answers adds nothing";
    for (int y = 1; y <= 25; ++y) {
        EXPECT_EQ(waited.row(y), at_once.row(y)) << "row " << y;
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(waited.fg(x, y), at_once.fg(x, y)) << x << "," << y;
            ASSERT_EQ(waited.bg(x, y), at_once.bg(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(waited.cursor_x(), at_once.cursor_x());
    EXPECT_EQ(waited.cursor_y(), at_once.cursor_y());
    EXPECT_EQ(waited.stty(), waited.stty_before());
}

TEST(Printing, WithoutLpTheSheetGoesToAFile) {
    SessionOptions o;
    o.lp = "";
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
    EXPECT_EQ(s.text_at(1, 6, 17), "PRINTING:     Ael");
    EXPECT_EQ(s.fg(1, 6), kDarkGray);
    EXPECT_EQ(s.text_at(1, 8, 80), "Sheet saved in Ael.txt (there is no lp command; install the cups-client package)");
    EXPECT_EQ(s.stty(), s.stty_before());
}

// The file keeps the name's letters beyond ASCII; the line that says
// where the sheet went stands apart from the closing notice.
TEST(Printing, ANameBeyondAsciiKeepsItsLettersInTheFileName) {
    SessionOptions o;
    o.lp = "";
    PtySession s(o);
    to_elf_class_menu(s, "A\xC3\xABl");
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
    EXPECT_NE(read_file(s.cwd() + "/A\xC3\xABl.txt").find("NAME:        A\xC3\xABl\r\n"), std::string::npos);
    EXPECT_EQ(s.row(8), "Sheet saved in A\xC3\xABl.txt (there is no lp command; install the cups-client package)");
    EXPECT_EQ(s.row(9), std::string(80, ' '));
    EXPECT_EQ(s.text_at(1, 10, 30), "To hear of new tools for game ");
    EXPECT_EQ(s.text_at(1, 19, 31), "and Quorrinth Encounter Tables.");
    EXPECT_EQ(s.stderr_text(),
              saved_line(s.cwd() + "/A\xC3\xABl.txt", "there is no lp command; install the cups-client package"));
}

TEST(Printing, AFailingLpLeavesTheSheetInAFile) {
    SessionOptions o;
    o.lp = "cat > /dev/null 2>&1; echo 'lp: Error - No default destination.' >&2; exit 1";
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
    EXPECT_EQ(s.text_at(1, 8, 73), "Sheet saved in Ael.txt (lp status 1: lp: Error - No default destination.)");
    // lp's own words reach standard error only in the line that says where the sheet went.
    EXPECT_EQ(s.stderr_text(), saved_line(s.cwd() + "/Ael.txt", "lp status 1: lp: Error - No default destination."));
}

TEST(Printing, ANameWithSlashesAndDotsGivesASafeFileName) {
    SessionOptions o;
    o.lp = "";
    PtySession s(o);
    to_elf_class_menu(s, "../x/..");
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
    const std::string sheet = read_file(s.cwd() + "/___x___.txt");
    EXPECT_NE(sheet.find("NAME:        ../x/..\r\n"), std::string::npos);
    EXPECT_EQ(s.text_at(1, 8, 26), "Sheet saved in ___x___.txt");
}

// Every signal whose default ends the process, the ones the run never
// expects included, and the faults (SIGSYS, SIGTRAP): the terminal is given
// back first, the cursor on the line below the last screen, where a shell
// says what ended the program.
TEST(Signals, EachEndsTheRunWithTheTerminalAsBefore) {
    for (const int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGUSR1, SIGALRM, SIGPROF, SIGRTMIN + 2, SIGSYS, SIGTRAP}) {
        SCOPED_TRACE(testing::Message() << "signal " << sig);
        PtySession s;
        ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
        s.type("Bob\ry");
        ASSERT_TRUE(s.wait_for_text(15, 20, "What race is the character?"));
        s.signal(sig);
        EXPECT_TRUE(killed(s.wait_exit(), sig));
        EXPECT_EQ(s.stty(), s.stty_before());
        EXPECT_TRUE(s.cursor_visible());
        EXPECT_EQ(s.stderr_text(), "");
        EXPECT_EQ(s.text_at(15, 20, 27), "What race is the character?");
        EXPECT_EQ(s.cursor_y(), 21);
        EXPECT_EQ(s.cursor_x(), 1);
    }
}

TEST(Signals, OnesIgnoredLeaveTheRunGoing) {
    struct Case {
        const char* what;
        std::string wrap;
        int sig;
    };
    const Case cases[] = {
        {"a file too large fails the write instead", "", SIGXFSZ},
        {"ignored when the program started (nohup)", "trap '' USR1;", SIGUSR1},
    };
    for (const Case& c : cases) {
        SessionOptions o;
        o.wrap = c.wrap;
        PtySession s(o);
        ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin")) << c.what;
        s.type("Bob\ry");
        ASSERT_TRUE(s.wait_for_text(15, 20, "What race is the character?")) << c.what;
        s.signal(c.sig);
        s.type("2");
        EXPECT_TRUE(s.wait_for_text(20, 10, "What world is the elf from?")) << c.what;
        s.type("\x03");
        EXPECT_TRUE(killed(s.wait_exit(), SIGINT)) << c.what;
    }
}

// While stopped the terminal is the shell's: its modes and colours, and
// the cursor on the line below the last screen (the title's bottom border
// included), where the shell says that the program stopped and gives its
// prompt, as after an early end. Resumed, the screen is painted again and
// the keys work.
TEST(Signals, CtrlZSuspendsWithTheTerminalRestoredAndResumeRepaints) {
    struct Stop {
        const char* screen;
        int x, y;             // where the screen leaves the cursor
        int below;            // the first row under its text
        const char* repaint;  // a text of it, painted again after the resume
        const char* next;     // the keys to the next screen
    };
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    for (const Stop& stop : {Stop{"the title", 51, 22, 24, "Press any key to begin", "Bob\ry"},
                             Stop{"the race menu", 42, 20, 21, "What race is the character?", "4"}}) {
        SCOPED_TRACE(stop.screen);
        ASSERT_TRUE(s.wait_for_cursor(stop.x, stop.y));
        s.type("\x1a");
        ASSERT_TRUE(s.wait_stopped());
        EXPECT_EQ(s.stty(), s.stty_before());  // cooked while stopped
        EXPECT_TRUE(s.cursor_visible());
        EXPECT_EQ(s.cursor_x(), 1);
        EXPECT_EQ(s.cursor_y(), stop.below);
        const std::string stopped = "[1]+  Stopped                 quorrinth";
        s.shell_says(stopped + "\r\n$ ");
        EXPECT_EQ(s.row(stop.below), stopped + std::string(80 - stopped.size(), ' '));
        EXPECT_EQ(s.text_at(1, stop.below + 1, 2), "$ ");
        for (int y = stop.below; y <= 25; ++y) {
            for (int x = 1; x <= 80; ++x) {
                ASSERT_EQ(s.fg(x, y), kHostColour) << x << "," << y;
                ASSERT_EQ(s.bg(x, y), kHostColour) << x << "," << y;
            }
        }
        EXPECT_NE(s.row(stop.below - 1).find_first_not_of(' '), std::string::npos) << "the last screen stays above";
        const std::size_t before = s.raw_output().size();
        s.resume();
        ASSERT_TRUE(s.wait_until([&] { return s.raw_output().find(stop.repaint, before) != std::string::npos; }));
        EXPECT_NE(s.stty(), s.stty_before());  // raw again, before the screen is painted
        ASSERT_TRUE(s.wait_for_cursor(stop.x, stop.y));
        EXPECT_EQ(s.row(stop.below), std::string(80, ' ')) << "the shell's words are painted over";
        s.type(stop.next);  // the keys work again
    }
    ASSERT_TRUE(s.wait_for_text(20, 10, "What world is the elf from?"));
    s.type("\x03");
    EXPECT_TRUE(killed(s.wait_exit(), SIGINT));
    EXPECT_EQ(s.stty(), s.stty_before());
}

TEST(Signals, AResizeRepaints) {
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    const std::size_t before = s.raw_output().size();
    s.resize(100, 30);
    ASSERT_TRUE(
        s.wait_until([&] { return s.raw_output().find("Press any key to begin", before) != std::string::npos; }));
    // The rows are painted from the top: the title's is there before.
    EXPECT_EQ(s.text_at(26, 5, 9), "Quorrinth");
    EXPECT_EQ(s.fg(26, 5), kLightMagenta);
    s.signal(SIGTERM);
    s.wait_exit();
}

TEST(Terminal, OneThatCannotShowTheScreenIsRefusedBeforeAnythingIsDrawn) {
    struct Case {
        int cols;
        int rows;
        const char* term;  // as TERM is set; "TERM" alone: not set
        std::string says;
    };
    const std::string small = "quorrinth: the terminal must be at least 80 columns by 24 rows; this one is ";
    const std::string plain = "quorrinth: the terminal must be able to show colours and move the cursor; ";
    const Case cases[] = {
        {79, 25, "TERM=xterm", small + "79 by 25"},
        {80, 23, "TERM=xterm", small + "80 by 23"},
        {40, 10, "TERM=xterm", small + "40 by 10"},
        {80, 25, "TERM=dumb", plain + "TERM=dumb says that this one cannot"},
        {80, 25, "TERM", plain + "TERM is not set to say that this one can"},
        {80, 25, "TERM=", plain + "TERM is not set to say that this one can"},
    };
    for (const Case& c : cases) {
        SessionOptions o;
        o.cols = c.cols;
        o.rows = c.rows;
        o.env = {c.term};
        PtySession s(o);
        EXPECT_TRUE(exited(s.wait_exit(), 1)) << c.says;
        EXPECT_EQ(s.stderr_text(), c.says + "\n");
        EXPECT_EQ(s.raw_output(), "") << c.says;
        EXPECT_EQ(s.stty(), s.stty_before()) << c.says;
    }
}

// The notice is the terminal's own: the run's screen does not change, and
// keys typed meanwhile are taken once it can be seen again.
TEST(Terminal, ShrunkDuringTheRunItAsksToBeEnlargedAndHoldsTheKeys) {
    SessionOptions o;
    o.stdout_to_pipe = true;  // the name's two line ends say when it is taken
    PtySession s(o);
    to_title(s);
    s.type(" ");
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: "));
    s.resize(60, 20);
    ASSERT_TRUE(s.wait_for_text(1, 1, "Please enlarge the terminal to at least 80 by 24; it is 60"));
    ASSERT_TRUE(s.wait_for_cursor(7, 2));
    EXPECT_EQ(s.text_at(1, 2, 7), "by 20. ");
    for (int y = 1; y <= 20; ++y) {  // on black, as every screen
        for (int x = 1; x <= 60; ++x) {
            ASSERT_EQ(s.bg(x, y), kBlack) << x << "," << y;
            ASSERT_EQ(s.fg(x, y), kLightGray) << x << "," << y;
        }
    }
    s.type("Bob\r");
    ASSERT_TRUE(s.wait_until([&] { return s.unread_keys() == 4; })) << s.unread_keys();
    s.resize(79, 30);
    ASSERT_TRUE(s.wait_for_text(1, 1, "Please enlarge the terminal to at least 80 by 24; it is 79 by 30."));
    // It has answered the resize since the keys came, and left them.
    EXPECT_EQ(s.unread_keys(), 4);
    EXPECT_EQ(s.stdout_text(), " ");  // only the title's space: the name is not taken yet
    s.resize(80, 24);
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    EXPECT_TRUE(s.wait_until([&] { return s.stdout_text() == " \n\n\n\nDo you want to keep this score? "; }))
        << s.stdout_text();
    EXPECT_EQ(s.row(1), std::string(80, ' '));
    EXPECT_EQ(s.text_at(20, 21, 18), "COMELINESS:     17");
    s.type("y");
    ASSERT_TRUE(s.wait_for_text(15, 20, "What race is the character?"));
    s.signal(SIGTERM);
    EXPECT_TRUE(killed(s.wait_exit(), SIGTERM));
    EXPECT_EQ(s.stty(), s.stty_before());
}

// quorrinth | cat: cat writes the closing notice on the same terminal. It
// follows the last screen, and nothing of the program paints over it, not
// even the repaint owed to a resize while the sheet printed.
TEST(Terminal, TheNoticeThroughAnotherProgramIsNotPaintedOver) {
    SessionOptions o;
    o.lp = WaitingLp::kScript;
    o.argv = {"/bin/sh", "-c", "\"$0\" | /bin/cat", program_path()};
    o.env = {std::string("LD_PRELOAD=") + kFakeTimeLibrary, std::string("FAKETIME=") + kFrozenTime};
    PtySession s(o);
    WaitingLp lp(s);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type("Ael\r");
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    // cat passes on the text of standard output in its own time: what it
    // has of the run so far stands on the terminal before the next screen
    // clears it, as the closing notice will after the last.
    // (The program itself writes the question only on standard output.)
    ASSERT_TRUE(
        s.wait_until([&] { return s.raw_output().find("Do you want to keep this score? ") != std::string::npos; }));
    s.type("y221");
    ASSERT_TRUE(s.wait_for_text(20, 14, "5              Magic-User"));
    s.type("5");
    ASSERT_TRUE(s.wait_for_text(1, 6, "PRINTING:     Ael"));
    ASSERT_TRUE(lp.waits(s));
    s.resize(90, 30);
    ASSERT_TRUE(lp.let_go());
    EXPECT_TRUE(exited(s.wait_exit(), 0));
    EXPECT_EQ(read_file(s.cwd() + "/job"), elf_sheet());
    EXPECT_EQ(s.text_at(1, 6, 17), "PRINTING:     Ael");
    EXPECT_EQ(s.text_at(1, 8, 30), "To hear of new tools for game ");
    EXPECT_EQ(s.text_at(1, 10, 22), "    Quorrinth Workshop");
    EXPECT_EQ(s.text_at(1, 17, 31), "and Quorrinth Encounter Tables.");
    EXPECT_EQ(s.cursor_y(), 20);
    EXPECT_EQ(s.cursor_x(), 1);
}

TEST(Terminal, A24RowTerminalIsEnough) {
    SessionOptions o;
    o.rows = 24;
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type("\x03");
    EXPECT_TRUE(killed(s.wait_exit(), SIGINT));
}

TEST(Terminal, RedirectedStandardOutputGetsOnlyThePlainText) {
    SessionOptions o;
    o.stdout_to_pipe = true;
    o.lp = "";
    PtySession s(o);
    to_elf_class_menu(s);
    EXPECT_EQ(s.row(23), std::string(80, ' '));  // the question went to the pipe
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
    const std::string out = s.stdout_text();
    EXPECT_EQ(out.rfind(" \n\n\n\nDo you want to keep this score? Gold Elf Half", 0), std::string::npos);
    EXPECT_EQ(out.rfind(" \n\n\n\nDo you want to keep this score? \n\n", 0), 0u) << out;
    EXPECT_NE(out.find("Quorrinth Workshop"), std::string::npos);
    EXPECT_EQ(out.find("quorrinth: "), std::string::npos) << "where the sheet went is for standard error";
    EXPECT_EQ(s.text_at(1, 8, 22), "Sheet saved in Ael.txt");
    EXPECT_EQ(s.stderr_text(),
              saved_line(s.cwd() + "/Ael.txt", "there is no lp command; install the cups-client package"));
}

TEST(Terminal, KeysPipedWithNoTerminalAtAll) {
    // No terminal: standard input, output and error are pipes, and the
    // program is in a session of its own without a controlling terminal.
    char tmpl[] = "/tmp/quorrinth-notty-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string cmd = "cd " + dir + " && printf 'Ael\\ry22151' | PATH=/nonexistent TZ=UTC TERM=dumb LD_PRELOAD=" +
                            kFakeTimeLibrary + " FAKETIME='" + kFrozenTime +
                            "' ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 /usr/bin/setsid " + program_path() +
                            " > out 2> err; echo $?";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[64] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
    pclose(p);
    EXPECT_EQ(std::string(buf), std::to_string(kKeptStatus) + "\n");
    EXPECT_EQ(read_file(dir + "/Ael.txt"), elf_sheet());
    EXPECT_EQ(read_file(dir + "/err"),
              saved_line(dir + "/Ael.txt", "there is no lp command; install the cups-client package"));
    EXPECT_EQ(read_file(dir + "/out").rfind(" \n\n\n\nDo you want", 0), 0u);
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace quorrinth::e2e
