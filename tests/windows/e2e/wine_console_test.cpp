// quorrinth.exe under wine on a pseudo-terminal: wine draws its console
// there with escape sequences, which the terminal emulator reads back.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/windows/e2e/wine_support.hpp"

namespace quorrinth::e2e {

namespace {

// The titles that wine set on the terminal (OSC 0), in order.
std::vector<std::string> titles_set(const std::string& raw) {
    std::vector<std::string> titles;
    for (std::size_t at = raw.find("\x1b]0;"); at != std::string::npos; at = raw.find("\x1b]0;", at + 1)) {
        const std::size_t end = raw.find('\a', at);
        if (end == std::string::npos) break;
        titles.push_back(raw.substr(at + 4, end - at - 4));
    }
    return titles;
}

// Every line of `text` ends in CR LF.
::testing::AssertionResult all_crlf(const std::string& text) {
    if (!text.empty() && !text.ends_with("\r\n")) return ::testing::AssertionFailure() << "no line end at the end";
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') {
            return ::testing::AssertionFailure() << "a line feed alone at " << at << " of \"" << visible(text) << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The title screen in its colours; Ctrl-C ends the run there.
TEST(WineConsole, TitleScreenInItsColours) {
    PtySession s(wine_run());
    PtyScreen screen(s);
    ASSERT_TRUE(walk(screen, {{{29, 22, "Press any key to begin", kLightCyan},
                               {{1, 1, std::string(78, '_'), kYellow}, {26, 5, "Quorrinth", kLightMagenta}},
                               "\x03"}}));
    EXPECT_EQ(s.fg(1, 12), kYellow);
    const int status = s.wait_exit(15000);
    EXPECT_TRUE(exited(status, kControlCExitCode)) << what_it_saw(s);
}

// Made too small during the run, the window asks to be enlarged (in what
// colours is the fast tests' to check); enlarged again, it shows the
// screen, and the run goes on.
TEST(WineConsole, ShrunkItAsksToBeEnlarged) {
    PtySession s(wine_run());
    PtyScreen screen(s);
    ASSERT_TRUE(walk(screen, {{{29, 22, "Press any key to begin"}}}));
    console_peek("size 60 20");
    ASSERT_TRUE(walk(screen, {{{1, 1, "Enlarge the window: the console window must be at least 80 c"}}}));
    console_peek("size 80 25");
    ASSERT_TRUE(walk(screen, the_magic_user()));
    const int status = s.wait_exit(30000);
    EXPECT_TRUE(exited(status, kKeptStatus)) << what_it_saw(s);
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

// Ctrl-C in the name ends the program, and the terminal is as it was,
// with no program of it left.
TEST(WineConsole, CtrlCInTheNameEndsTheProgramAndLeavesTheTerminalAsItWas) {
    PtySession s(wine_run());
    PtyScreen screen(s);
    ASSERT_TRUE(walk(screen, {{{29, 22, "Press any key to begin"}, {}, "Ae"}, {{29, 12, "Ae"}, {}, "\x03"}}));
    const int status = s.wait_exit(15000);
    EXPECT_TRUE(exited(status, kControlCExitCode)) << what_it_saw(s);
    EXPECT_EQ(s.stty(), s.stty_before());
    EXPECT_EQ(programs_left(), 0);
}

// While it runs, the window is titled "Quorrinth"; the title it had
// comes back at the end, however the run ends. Wine tells the terminal
// each title.
TEST(WineConsole, TheWindowIsTitledWhileItRuns) {
    struct Case {
        const char* name;
        bool titled_before;  // cmd titles the window "Mine" before the program starts
        bool whole_run;      // else Ctrl-C in the name
        int status;
    };
    const Case cases[] = {
        {"a whole run", false, true, kKeptStatus},
        {"Ctrl-C in the name", false, false, kControlCExitCode},
        {"a window titled before", true, true, kKeptStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions o = wine_run();
        if (c.titled_before) o.argv = {QUORRINTH_WINE, "cmd", "/c", "title Mine& " + windows_path(QUORRINTH_BINARY)};
        PtySession s(o);
        PtyScreen screen(s);
        if (c.whole_run) {
            ASSERT_TRUE(walk(screen, the_magic_user()));
        } else {
            ASSERT_TRUE(walk(screen, {{{29, 22, "Press any key to begin"}, {}, "Ae"}, {{29, 12, "Ae"}, {}, "\x03"}}));
        }
        const int status = s.wait_exit(30000);
        EXPECT_TRUE(exited(status, c.status)) << what_it_saw(s);
        const std::string found = c.titled_before ? "Mine" : "";
        std::vector<std::string> want = {"Quorrinth", found};
        if (c.titled_before) want.insert(want.begin(), "Mine");
        EXPECT_EQ(titles_set(s.raw_output()), want) << visible(s.raw_output());
    }
}

// Where the sheet goes: kept in a new file named after the character
// when there is no printer (a name beyond ASCII keeps its letters in the
// file's name), or into the file --output names, with nothing printed; a
// file that cannot be written keeps the sheet as an unprinted one.
TEST(WineConsole, TheSheetGoesIntoTheFileNamedOrIsKept) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string typed;   // the character's name
        std::string file;    // where the sheet is, in the session's folder
        std::string notice;  // row 8 starts so; empty: the closing notice is there
        int status;
    };
    const std::string zoe = "Zo\xC3\xAB";
    const Case cases[] = {
        {"no printer", {}, "Ael", "Ael.txt", "Sheet saved in Ael.txt (there is no default printer)", kKeptStatus},
        {"a name beyond ASCII",
         {},
         zoe,
         zoe + ".txt",
         "Sheet saved in " + zoe + ".txt (there is no default printer)",
         kKeptStatus},
        {"--output", {"--output", "sheet.txt"}, "Ael", "sheet.txt", "", 0},
        {"--output beyond ASCII", {"-oA\xC3\xABl's sheet.txt"}, "Ael", "A\xC3\xABl's sheet.txt", "", 0},
        {"--output that cannot be written",
         {"-o", "missing\\sheet.txt"},
         "Ael",
         "Ael.txt",
         "Sheet saved in Ael.txt (cannot write missing\\sheet.txt: ",
         kKeptStatus},
    };
    // The spool is the tests' own: a sheet printed by mistake would show.
    const std::string office = std::string(QUORRINTH_CUPS_DIR) + "/out/office.bin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(office.c_str());
        SessionOptions o = wine_run(c.args.empty() ? "/nonexistent/cups.sock" : QUORRINTH_CUPS_DIR "/cups.sock");
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        PtySession s(o);
        std::FILE* earlier = std::fopen((s.cwd() + "/sheet.txt").c_str(), "wb");
        std::fputs("mine\n", earlier);
        std::fclose(earlier);
        PtyScreen screen(s);
        ASSERT_TRUE(walk(screen, the_magic_user(c.typed)));
        const int status = s.wait_exit(30000);
        ASSERT_TRUE(exited(status, c.status)) << what_it_saw(s);
        const std::string sheet = read_file(s.cwd() + "/" + c.file);
        if (c.typed == "Ael") {
            EXPECT_EQ(sheet, elf_sheet());
        } else {
            EXPECT_NE(sheet.find("NAME:        " + c.typed + "\r\n"), std::string::npos) << sheet;
        }
        // Standard error says where, by the file's full path.
        const std::string saved = "quorrinth: the sheet was saved in " + windows_path(s.cwd()) + "\\" + c.file;
        const std::string err = s.stderr_text();
        EXPECT_TRUE(c.notice.empty() ? err == saved + "\r\n" : err.starts_with(saved + " (")) << err;
        if (c.notice.empty()) {
            EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new") << what_it_saw(s);
        } else {
            EXPECT_TRUE(s.row(8).starts_with(c.notice)) << what_it_saw(s);
            EXPECT_EQ(s.row(9), std::string(80, ' ')) << "a blank line before the closing notice";
            EXPECT_EQ(s.text_at(1, 10, 14), "To hear of new") << what_it_saw(s);
        }
        if (c.file != "sheet.txt") {
            EXPECT_EQ(read_file(s.cwd() + "/sheet.txt"), "mine\n");
        }
        EXPECT_NE(access(office.c_str(), F_OK), 0) << "nothing printed";
    }
}

// With standard error on the console, where the sheet went stands under
// the last screen, after the closing notice; a line longer than the
// window is wide breaks between words.
TEST(WineConsole, WhereTheFileTookTheSheetStandsUnderTheLastScreen) {
    for (const std::string file : {"sheet.txt", "the character sheet of Ael.txt"}) {
        SCOPED_TRACE(file);
        SessionOptions o = wine_run();
        o.stderr_to_pipe = false;
        o.argv.insert(o.argv.end(), {"-o", file});
        PtySession s(o);
        PtyScreen screen(s);
        ASSERT_TRUE(walk(screen, the_magic_user()));
        const int status = s.wait_exit(30000);
        ASSERT_TRUE(exited(status, 0)) << what_it_saw(s);
        EXPECT_EQ(read_file(s.cwd() + "/" + file), elf_sheet());
        const std::string line = "quorrinth: the sheet was saved in " + windows_path(s.cwd()) + "\\" + file;
        int y = 1;
        while (y < 25 && !s.row(y).starts_with("quorrinth: the sheet was saved in ")) ++y;
        ASSERT_LT(y, 25) << what_it_saw(s);
        EXPECT_GT(y, 17) << "after the closing notice";
        EXPECT_EQ(s.text_at(1, y - 3, 31), "and Quorrinth Encounter Tables.");
        EXPECT_EQ(s.text_at(1, 6, 17), "PRINTING:     Ael");
        // Its rows, parted where a space was, give the line back whole.
        std::string rows;
        for (int r = y; r <= 25 && !squeezed(s.row(r)).empty(); ++r) {
            rows += (rows.empty() ? "" : " ") + squeezed(s.row(r));
        }
        EXPECT_EQ(rows, line);
        EXPECT_EQ(squeezed(s.row(y + 1)).empty(), line.size() <= 80) << what_it_saw(s);
    }
}

// Keys from a pipe, read as they come, and the run's own lines into a
// pipe or files: every line there ends in CR LF, also for a refused
// option (quorrinth.exe -o x.txt > o.txt 2> e.txt).
TEST(WineConsole, KeysFromAPipeAndLinesIntoPipesOrFiles) {
    struct Case {
        const char* name;
        bool into_files;  // standard output and standard error into o.txt and e.txt, else pipes
        std::vector<std::string> args;
        int status;
        std::string err;  // how standard error starts
    };
    const Case cases[] = {
        {"pipes", false, {}, kKeptStatus, "quorrinth: the sheet was saved in "},
        {"files", true, {"-o", "x.txt"}, 0, "quorrinth: the sheet was saved in "},
        {"files, a refused option", true, {"--bogus"}, 2, "quorrinth: unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions o = c.into_files ? wine_run_into_files() : wine_run();
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        o.keys_from_pipe = true;
        o.stdout_to_pipe = !c.into_files;
        PtySession s(o);
        s.type("Ael\ry2215");  // read as they come; a run that goes another way finds its input ended
        s.close_keys();
        const int status = s.wait_exit(30000);
        const std::string out = c.into_files ? read_file(s.cwd() + "/o.txt") : s.stdout_text();
        const std::string err = c.into_files ? read_file(s.cwd() + "/e.txt") : s.stderr_text();
        ASSERT_TRUE(exited(status, c.status))
            << "the program " << ended(status) << "; standard error: \"" << visible(err) << "\"";
        if (c.status != 2) {
            EXPECT_TRUE(out.starts_with(" \r\n\r\n\r\n\r\nDo you want to keep this score? \r\n")) << visible(out);
            EXPECT_TRUE(out.ends_with("and Quorrinth Encounter Tables.\r\n\r\n\r\n")) << visible(out);
            EXPECT_EQ(read_file(s.cwd() + (c.into_files ? "/x.txt" : "/Ael.txt")), elf_sheet());
        } else {
            EXPECT_EQ(out, "");
        }
        EXPECT_TRUE(err.starts_with(c.err)) << visible(err);
        EXPECT_TRUE(all_crlf(out));
        EXPECT_TRUE(all_crlf(err));
    }
}

}  // namespace quorrinth::e2e
