// Where the sheet goes at the end of a run and what the run says of it,
// on the real program and terminal: each row the elf of the frozen clock
// (or a name of its own) taken to the class menu and '5', under the lp,
// shell words and environment of the row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "posix/exit_status.hpp"
#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

struct SheetCase {
    const char* name;
    std::string lp{};  // the stand-in lp's script; empty: there is no lp
    std::string wrap{};
    std::vector<std::string> env{};
    std::function<void(SessionOptions&)> options{};  // what else the row runs under
    std::string character = "Ael";
    std::string typed_ahead{};  // keys typed at once at the start instead, screen by screen
    int status = kKeptStatus;
    std::string file{};        // the file in the folder that keeps the sheet; empty: none
    std::string file_holds{};  // a text of the kept sheet; empty: it is the elf's sheet byte for byte
    std::string notice{};      // under the printing line; empty: none, the closing notice follows it
    std::string err{};         // standard error, "{cwd}" for the folder and "{sheet}" for the elf's sheet
    std::function<void(PtySession&)> also = nullptr;  // checks of the row's own
};

std::ostream& operator<<(std::ostream& os, const SheetCase& c) { return os << c.name; }

// The line for a sheet kept in `file` of the folder, with its reason.
std::string kept(const std::string& file, const std::string& reason) { return saved_line("{cwd}/" + file, reason); }

std::string expanded(std::string text, const PtySession& s) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{cwd}", s.cwd()}, {"{sheet}", elf_sheet()}}) {
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    }
    return text;
}

const std::string kNoLp = "there is no lp command; install the cups-client package";
// The notice for a sheet kept in `file` where there is no lp.
std::string saved_without_lp(const std::string& file) { return "Sheet saved in " + file + " (" + kNoLp + ")"; }
// An lp that takes the job and says what the spool named it.
constexpr const char* kOfficeLp = "cat > /dev/null; echo 'request id is office-17 (1 file(s))'";

// On a running clock that starts at the frozen time's second (the time
// library would itself take a closed descriptor): typed ahead, the run
// rolls in that second, where a Thief is open to a human.
void on_a_running_clock(SessionOptions& o) {
    o.argv = {"/bin/sh", "-c", "exec >&-; exec \"$0\"", program_path()};
    o.env = {std::string("LD_PRELOAD=") + QUORRINTH_CLOCK_SHIFT,
             "QUORRINTH_CLOCK_START=" + std::to_string(second_with_seed(1000))};
}

// Once the terminal is given back, standard error on the terminal says
// where the sheet went, on a line of its own under the last screen.
void where_it_went_stands_under_the_last_screen(PtySession& s) {
    const std::string line = "quorrinth: sheet sent to office (office-17)";
    int y = 1;
    while (y < 25 && s.row(y).rfind(line, 0) != 0) ++y;
    ASSERT_LT(y, 25) << s.raw_output();
    EXPECT_GT(y, 8);
    EXPECT_EQ(s.row(y), line + std::string(80 - line.size(), ' '));
    EXPECT_EQ(s.cursor_y(), y + 1);
    EXPECT_EQ(s.cursor_x(), 1);
    const std::size_t reset = s.raw_output().rfind("\x1b[?25h");
    ASSERT_NE(reset, std::string::npos);
    EXPECT_GT(s.raw_output().find(line), reset) << "after the terminal is given back";
}

// The line that says where the sheet went stands apart from the closing
// notice.
void the_closing_notice_stands_apart(PtySession& s) {
    EXPECT_EQ(s.row(9), std::string(80, ' '));
    EXPECT_EQ(s.text_at(1, 10, 30), "To hear of new tools for game ");
    EXPECT_EQ(s.text_at(1, 19, 31), "and Quorrinth Encounter Tables.");
}

const SheetCase kSheetCases[] = {
    {.name = "WithoutLpItGoesToAFile",
     .file = "Ael.txt",
     .notice = saved_without_lp("Ael.txt"),
     .err = kept("Ael.txt", kNoLp),
     .also = the_closing_notice_stands_apart},
    // The file keeps the name's letters beyond ASCII.
    {.name = "ANameBeyondAsciiKeepsItsLettersInTheFileName",
     .character = "A\xC3\xABl",
     .file = "A\xC3\xABl.txt",
     .file_holds = "NAME:        A\xC3\xABl\r\n",
     .notice = saved_without_lp("A\xC3\xABl.txt"),
     .err = kept("A\xC3\xABl.txt", kNoLp),
     .also = the_closing_notice_stands_apart},
    {.name = "ANameWithSlashesAndDotsGivesASafeFileName",
     .character = "../x/..",
     .file = "___x___.txt",
     .file_holds = "NAME:        ../x/..\r\n",
     .notice = saved_without_lp("___x___.txt"),
     .err = kept("___x___.txt", kNoLp)},
    // lp's own words reach standard error only in the line that says
    // where the sheet went.
    {.name = "AFailingLpLeavesItInAFile",
     .lp = "cat > /dev/null 2>&1; echo 'lp: Error - No default destination.' >&2; exit 1",
     .file = "Ael.txt",
     .notice = "Sheet saved in Ael.txt (lp status 1: lp: Error - No default destination.)",
     .err = kept("Ael.txt", "lp status 1: lp: Error - No default destination.")},
    {.name = "WhereItWentStandsUnderTheLastScreen",
     .lp = kOfficeLp,
     .options = [](SessionOptions& o) { o.stderr_to_pipe = false; },
     .status = 0,
     .also = where_it_went_stands_under_the_last_screen},
    // Files of at most 512 bytes and no other folder: no half sheet.
    {.name = "AFullDiskLeavesNoHalfSheetAndSaysSo",
     .wrap = "ulimit -f 1;",
     .env = {"HOME=/nonexistent/home", "TMPDIR=/nonexistent/tmp"},
     .status = 1,
     .notice = "The sheet could not be printed or saved: it is on standard error.",
     .err = "quorrinth: the sheet could not be printed (" + kNoLp +
            ") or saved (cannot write Ael.txt: File too large; cannot create /nonexistent/home/Ael.txt: No such file "
            "or directory; cannot create "
            "/nonexistent/tmp/Ael.txt: No such file or directory); here it is:\n{sheet}"},
    {.name = "StandardOutputFullIsReportedAndItIsKept",
     .wrap = "exec >/dev/full;",
     .status = 1,
     .file = "Ael.txt",
     .notice = saved_without_lp("Ael.txt"),
     .err = kept("Ael.txt", kNoLp) + "quorrinth: standard output could not be written\n"},
    {.name = "StandardOutputClosedIsReportedAndItIsKept",
     .options = on_a_running_clock,
     .typed_ahead = "Ael\ry713",
     .status = 1,
     .file = "Ael.txt",
     .file_holds = "CLASS:       Thief\r\n",
     .notice = saved_without_lp("Ael.txt"),
     .err = kept("Ael.txt", kNoLp) + "quorrinth: standard output was closed\n"},
};

class PrintingSheet : public ::testing::TestWithParam<SheetCase> {};

TEST_P(PrintingSheet, GoesWhereTheRunSays) {
    const SheetCase& c = GetParam();
    SessionOptions o;
    o.lp = c.lp;
    o.wrap = c.wrap;
    o.env = c.env;
    if (c.options) c.options(o);
    PtySession s(o);
    if (c.typed_ahead.empty()) {
        ASSERT_NO_FATAL_FAILURE(to_elf_class_menu(s, c.character));
        s.type("5");
    } else {
        s.type(c.typed_ahead);
    }
    ASSERT_TRUE(s.exits_with(c.status));
    EXPECT_EQ(s.row(6).rfind("PRINTING:     " + c.character + " ", 0), 0u) << s.row(6);  // the last screen stays
    EXPECT_EQ(s.fg(1, 6), kDarkGray);
    if (c.file.empty()) {
        EXPECT_EQ(files_in(s.cwd()), std::vector<std::string>{}) << "no file, no half sheet";
    } else {
        EXPECT_EQ(files_in(s.cwd()), std::vector<std::string>{c.file});
        const std::string sheet = read_file(s.cwd() + "/" + c.file);
        if (c.file_holds.empty()) {
            EXPECT_EQ(sheet, elf_sheet());
        } else {
            EXPECT_NE(sheet.find(c.file_holds), std::string::npos) << sheet;
        }
    }
    if (c.notice.empty()) {
        EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new") << notice_text(s);
    } else {
        EXPECT_EQ(notice_text(s), c.notice);
    }
    EXPECT_EQ(s.stderr_text(), expanded(c.err, s));
    EXPECT_EQ(s.stty(), s.stty_before());
    if (c.also) c.also(s);
}

INSTANTIATE_TEST_SUITE_P(Printing, PrintingSheet, ::testing::ValuesIn(kSheetCases), RowName());

// A signal while printing ends the run once lp has the sheet.
class PrintingSignal : public ::testing::TestWithParam<int> {};

TEST_P(PrintingSignal, EndsTheRunOnceTheSheetIsSafe) {
    const int sig = GetParam();
    SessionOptions o;
    o.lp = WaitingLp::kScript;  // it reads the sheet only once the signal has come
    PtySession s(o);
    WaitingLp lp(s);
    ASSERT_NO_FATAL_FAILURE(to_elf_class_menu(s));
    s.type("5");
    ASSERT_TRUE(s.wait_for_text(1, 6, "PRINTING:"));
    ASSERT_TRUE(lp.waits(s));
    // Heard before lp goes: the program reads its signal's byte in lp's
    // wait, and reads nothing else there. A typed Ctrl-C reaches it only
    // once the terminal has taken the key in, in its own time.
    const long long before = s.io().bytes_read;
    if (sig == SIGINT) {
        s.type("\x03");  // to the terminal's foreground: the program, not lp
    } else {
        s.signal(sig);
    }
    ASSERT_TRUE(s.wait_until([&] { return s.io().bytes_read > before; }, kWaitMs, "the signal heard"));
    ASSERT_TRUE(lp.let_go());
    EXPECT_TRUE(s.killed_by(sig));  // after lp has ended
    EXPECT_EQ(read_file(s.cwd() + "/job"), elf_sheet());
    EXPECT_EQ(s.stty(), s.stty_before());
}

INSTANTIATE_TEST_SUITE_P(Printing, PrintingSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT), signal_name);

// The end of a run reaches the terminal in one write: the last screen,
// the terminal given back and the line that standard error, this same
// terminal, says.
enum class Ending { EndAtOnce, EndAtTheTitle, WholeRun };

struct EndCase {
    const char* name;
    Ending ending;
    const char* line;
    const char* shown;  // what the last write shows besides
};

std::ostream& operator<<(std::ostream& os, const EndCase& c) { return os << c.name; }

class PrintingEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(PrintingEnd, ReachesTheTerminalInOneWrite) {
    const EndCase& c = GetParam();
    char folder[] = "/tmp/quorrinth-writes-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string log = std::string(folder) + "/writes";
    SessionOptions o;
    o.argv = {"/usr/bin/strace", "-qq", "-e", "trace=openat,write", "-s", "65536", "-o", log, program_path()};
    o.env = {std::string("LD_PRELOAD=") + kFakeTimeLibrary, std::string("FAKETIME=") + kFrozenTime};
    o.lp = kOfficeLp;
    o.stderr_to_pipe = false;
    o.keys_from_pipe = c.ending == Ending::EndAtTheTitle;
    if (c.ending == Ending::EndAtOnce) {
        // At its end before the program starts, whatever comes first after.
        o.argv.insert(o.argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" </dev/null"});
    }
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    if (c.ending == Ending::EndAtTheTitle) s.close_keys();
    if (c.ending == Ending::WholeRun) s.type("Ael\ry4215");  // a half-elf Magic-User
    EXPECT_TRUE(s.exits_with(c.ending == Ending::WholeRun ? 0 : 1));
    // The writes to the terminal the program opened, and to standard
    // error (a sanitizer's runtime writes elsewhere of its own).
    const std::string writes = read_file(log);
    const std::size_t open = writes.find("openat(AT_FDCWD, \"/dev/tty\", ");
    ASSERT_NE(open, std::string::npos) << writes;
    const std::size_t eq = writes.find("= ", open);
    const std::string tty = "write(" + writes.substr(eq + 2, writes.find('\n', eq) - eq - 2) + ", ";
    EXPECT_EQ(writes.find("write(2, "), std::string::npos) << writes;
    const std::size_t last = writes.rfind(tty);
    ASSERT_NE(last, std::string::npos) << writes;
    const std::string end = writes.substr(last, writes.find('\n', last) - last);
    EXPECT_NE(end.find("\\33[?25h"), std::string::npos) << end;
    EXPECT_NE(end.find(c.line), std::string::npos) << end;
    EXPECT_NE(end.find(c.shown), std::string::npos) << end;
    EXPECT_NE(s.raw_output().find(c.line), std::string::npos);
    EXPECT_EQ(s.stty(), s.stty_before());
    std::remove(log.c_str());
    rmdir(folder);
}

const EndCase kEndCases[] = {
    {"TheInputHasEndedAtTheStart", Ending::EndAtOnce, "quorrinth: the input ended before", "Press any key to begin"},
    {"TheInputEndsAtTheTitle", Ending::EndAtTheTitle, "quorrinth: the input ended before", ""},
    {"AWholeRun", Ending::WholeRun, "quorrinth: sheet sent to office (office-17)", ""},
};

INSTANTIATE_TEST_SUITE_P(Printing, PrintingEnd, ::testing::ValuesIn(kEndCases), RowName());

}  // namespace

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
    ASSERT_NO_FATAL_FAILURE(to_elf_class_menu(waited));
    waited.type("5");
    ASSERT_TRUE(waited.wait_for_text(1, 6, "PRINTING:     Ael"));
    ASSERT_TRUE(lp.waits(waited));
    ASSERT_TRUE(waited.wait_for_text(1, 8, line, 30000));
    EXPECT_EQ(waited.row(8), line + std::string(80 - line.size(), ' '));
    EXPECT_EQ(waited.fg(1, 8), kYellow);
    EXPECT_EQ(waited.bg(1, 8), kBlack);
    EXPECT_EQ(waited.text_at(1, 6, 17), "PRINTING:     Ael");
    ASSERT_TRUE(lp.let_go());
    EXPECT_TRUE(waited.exits_with(0));
    EXPECT_EQ(read_file(waited.cwd() + "/job"), elf_sheet());

    o.lp = "exec /bin/cat > job";
    PtySession at_once(o);
    ASSERT_NO_FATAL_FAILURE(to_elf_class_menu(at_once));
    at_once.type("5");
    EXPECT_TRUE(at_once.exits_with(0));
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

}  // namespace quorrinth::e2e
