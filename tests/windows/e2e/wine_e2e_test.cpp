// quorrinth.exe under wine on a pseudo-terminal: wine draws its console
// there with escape sequences, which the terminal emulator reads back.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "run/command_line.hpp"
#include "run/run.hpp"
#include "tests/posix/e2e/e2e_support.hpp"
#include "windows/usage.hpp"

namespace quorrinth::e2e {

namespace {

// The program under wine, its clock frozen like the other end-to-end
// tests' (the time library reaches it through wine's loader), the print
// spool named by `cups_server`, the command line read as UTF-8.
SessionOptions wine_run(const std::string& cups_server) {
    SessionOptions o;
    o.argv = {QUORRINTH_WINE, QUORRINTH_BINARY};
    o.env = {std::string("WINEPREFIX=") + QUORRINTH_WINE_PREFIX,
             "WINEDEBUG=-all",
             std::string("LD_PRELOAD=") + kFakeTimeLibrary,
             std::string("FAKETIME=") + kFrozenTime,
             "CUPS_SERVER=" + cups_server,
             "LC_ALL=C.UTF-8"};
    o.lp.reset();  // wine needs the machine's PATH; the program never runs lp
    return o;
}

// Processes still running the program.
int programs_left() {
    int n = 0;
    DIR* proc = opendir("/proc");
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string cmdline = read_file(std::string("/proc/") + e->d_name + "/cmdline");
        if (cmdline.find(QUORRINTH_BINARY) != std::string::npos) ++n;
    }
    closedir(proc);
    return n;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// A line with its runs of spaces made one, and none at its ends.
std::string squeezed(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    std::string out;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

constexpr int kControlCExitCode = 0x3A;  // STATUS_CONTROL_C_EXIT as wine's exit status

// A path of this machine as wine's programs see it, on the drive Z:.
std::string windows_path(const std::string& path) {
    std::string out = "Z:" + path;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// Text with CR LF line ends.
std::string crlf(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

// The running program's console, seen and typed into from outside (see
// console_peek.cpp): what it answers.
std::string console_peek(const std::string& what) {
    return run(std::string("WINEPREFIX=") + QUORRINTH_WINE_PREFIX + " WINEDEBUG=-all " + QUORRINTH_WINE + " " +
               QUORRINTH_CONSOLE_PEEK + " " + what + " 2>/dev/null");
}

}  // namespace

// --help and --version print their text and nothing else, with no
// screen drawn, with CR LF line ends into a pipe or a file; any other
// argument is refused in one line, whose hint names the program as it was
// started (here by its full path).
TEST(WineCommandLine, AnsweredWithoutARun) {
    struct Case {
        std::vector<std::string> args;
        const char* redirect;  // where standard output goes: nullptr for a pipe
        int status;
        std::string out;
        std::string err;
    };
    const std::string hint = "; try '" + windows_path(QUORRINTH_BINARY) + " --help'\r\n";
    const Case cases[] = {
        {{"--help"}, nullptr, 0, crlf(usage()), ""},
        {{"-h"}, nullptr, 0, crlf(usage()), ""},
        {{"/?"}, nullptr, 0, crlf(usage()), ""},
        {{"-?"}, nullptr, 0, crlf(usage()), ""},
        {{"--bogus", "/?"}, nullptr, 0, crlf(usage()), ""},
        {{"--output=sheet.pdf", "/?"}, nullptr, 0, crlf(usage()), ""},
        {{"--help"}, "help.txt", 0, crlf(usage()), ""},
        {{"--vers"}, nullptr, 0, crlf(version_text()), ""},
        {{"-V"}, "version.txt", 0, crlf(version_text()), ""},
        {{"--version", "--bogus"}, nullptr, 0, crlf(version_text()), ""},
        {{"--bogus"}, nullptr, 2, "", "quorrinth: unknown option '--bogus'" + hint},
        {{"--printer"}, nullptr, 2, "", "quorrinth: option '--printer' needs a printer's name" + hint},
        {{"--", "/?"}, nullptr, 2, "", "quorrinth: unexpected argument '/?'" + hint},
        {{"Ael"}, nullptr, 2, "", "quorrinth: unexpected argument 'Ael'" + hint},
        // A printer makes the PDF here.
        {{"-o", "Sheet.PDF"},
         nullptr,
         2,
         "",
         "quorrinth: --output cannot write a PDF on Windows; print with -P \"Microsoft Print to PDF\" instead\r\n"},
        // The command line in UTF-8, as the manifest asks.
        {{"\xC3\x89lan"}, nullptr, 2, "", "quorrinth: unexpected argument '\xC3\x89lan'" + hint},
        {{"--help"}, "/dev/full", 1, "", "quorrinth: standard output could not be written\r\n"},
    };
    for (const Case& c : cases) {
        SessionOptions o = wine_run("/nonexistent/cups.sock");
        if (c.redirect != nullptr) {
            o.argv.insert(o.argv.begin(), {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" >") + c.redirect});
        }
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        o.stdout_to_pipe = c.redirect == nullptr;
        PtySession s(o);
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        what += c.redirect != nullptr ? std::string(">") + c.redirect : "";
        EXPECT_TRUE(exited(s.wait_exit(30000), c.status)) << what;
        if (o.stdout_to_pipe) {
            EXPECT_EQ(s.stdout_text(), c.out) << what;
        } else if (c.status == 0) {
            EXPECT_EQ(read_file(s.cwd() + "/" + c.redirect), c.out) << what;
        }
        EXPECT_EQ(s.stderr_text(), c.err) << what;
        EXPECT_EQ(s.raw_output().find("Quorrinth"), std::string::npos) << what << ": a screen was drawn";
    }
}

// The hint of a refused command line names the program as the user
// started it: by its name alone, or into the current folder as .\ and its
// file, as cmd and PowerShell both take that, or by another path, quoted
// when it holds a space.
TEST(WineCommandLine, TheHintNamesTheProgramAsStarted) {
    struct Case {
        std::vector<std::string> argv;  // after wine, in a folder that holds the exe, and "a b" with it too
        std::string named;              // {cwd} for the folder
    };
    const Case cases[] = {
        {{"cmd", "/c", "quorrinth --bogus"}, "quorrinth"},
        {{"cmd", "/c", ".\\quorrinth.exe --bogus"}, ".\\quorrinth.exe"},
        {{"quorrinth.exe", "--bogus"}, ".\\quorrinth.exe"},
        {{"a b/quorrinth.exe", "--bogus"}, "\"{cwd}\\a b\\quorrinth.exe\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        char folder[] = "/tmp/quorrinth-started-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        std::filesystem::create_directory(std::string(folder) + "/a b");
        std::filesystem::copy_file(QUORRINTH_BINARY, std::string(folder) + "/quorrinth.exe");
        std::filesystem::copy_file(QUORRINTH_BINARY, std::string(folder) + "/a b/quorrinth.exe");
        SessionOptions o = wine_run("/nonexistent/cups.sock");
        o.cwd = folder;
        o.argv = {QUORRINTH_WINE};
        o.argv.insert(o.argv.end(), c.argv.begin(), c.argv.end());
        std::string named = c.named;
        if (const std::size_t at = named.find("{cwd}"); at != std::string::npos) {
            named.replace(at, 5, windows_path(folder));
        }
        {
            PtySession s(o);
            EXPECT_TRUE(exited(s.wait_exit(30000), 2));
            EXPECT_EQ(s.stderr_text(), "quorrinth: unknown option '--bogus'; try '" + named + " --help'\r\n");
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
}

// An X display of the test's own, on which wine shows a new console as a
// window, as Windows does for a program double-clicked in Explorer.
class XDisplay {
public:
    XDisplay() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display's number once it takes clients.
        char buf[16] = {};
        std::size_t n = 0;
        while (n + 1 < sizeof buf) {
            const ssize_t r = read(ready[0], buf + n, 1);
            if (r <= 0 || buf[n] == '\n') break;
            n += static_cast<std::size_t>(r);
        }
        close(ready[0]);
        if (n > 0) name_ = ":" + std::string(buf, n);
    }
    ~XDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    const std::string& name() const { return name_; }  // empty when Xvfb did not start

private:
    pid_t pid_ = -1;
    std::string name_;
};

// quorrinth.exe as a double-click starts it: copied into a folder of its
// own (as unpacked from the archive) and opened the way Explorer opens a
// file, in a new console window on `display`. Its window is read and
// typed into from outside.
class OwnWindow {
public:
    explicit OwnWindow(const XDisplay& display, const std::vector<std::string>& args = {}) {
        char folder[] = "/tmp/quorrinth-window-XXXXXX";
        folder_ = mkdtemp(folder);
        std::filesystem::copy_file(QUORRINTH_BINARY, folder_ + "/quorrinth.exe");
        SessionOptions o = wine_run("/nonexistent/cups.sock");
        o.argv = {QUORRINTH_WINE, "start", "/wait", "/unix", folder_ + "/quorrinth.exe"};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.env.push_back("DISPLAY=" + display.name());
        session_ = std::make_unique<PtySession>(o);
    }
    ~OwnWindow() {
        if (session_->wait_exit(0) == -1) type("\x03");  // Ctrl-C: the window goes
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    // Waits until the window shows `text`.
    bool wait_for(const std::string& text, int timeout_ms = 30000) {
        for (int waited = 0; waited < timeout_ms; waited += 100) {
            if (console_peek("text").find(text) != std::string::npos) return true;
            usleep(100'000);
        }
        return false;
    }
    std::string screen() { return console_peek("text"); }
    void type(const std::string& keys) { console_peek("type '" + keys + "'"); }
    int wait_exit(int timeout_ms) { return session_->wait_exit(timeout_ms); }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::unique_ptr<PtySession> session_;
};

// Double-clicked, the program is alone in a window that closes when it
// ends: the window stays with the last screen until a key.
TEST(WineOwnWindow, StaysAtTheEndUntilAKey) {
    const XDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    OwnWindow w(display);
    ASSERT_TRUE(w.wait_for("Press any key to begin")) << w.screen();
    w.type("Ael\ry2215");
    ASSERT_TRUE(w.wait_for("Press any key to close this window.")) << w.screen();
    const std::string screen = w.screen();
    EXPECT_NE(screen.find("Sheet saved in Ael.txt (there is no default printer)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("and Quorrinth Encounter Tables."), std::string::npos) << screen;
    EXPECT_EQ(read_file(w.folder() + "/Ael.txt"), elf_sheet());
    EXPECT_EQ(w.wait_exit(0), -1) << "the window closed before a key";
    w.type("q");
    EXPECT_TRUE(exited(w.wait_exit(15000), kKeptStatus));
}

// With --output, the window says where the file took the sheet before it
// asks for the key that closes it.
TEST(WineOwnWindow, SaysWhereTheFileTookTheSheetBeforeItCloses) {
    const XDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    OwnWindow w(display, {"--output", "sheet.txt"});
    ASSERT_TRUE(w.wait_for("Press any key to begin")) << w.screen();
    w.type("Ael\ry2215");
    ASSERT_TRUE(w.wait_for("Press any key to close this window.")) << w.screen();
    const std::string screen = w.screen();
    const std::size_t saved = screen.find("quorrinth: the sheet was saved in " + windows_path(w.folder()) +
                                          "\\sheet.txt ");
    ASSERT_NE(saved, std::string::npos) << screen;
    EXPECT_LT(screen.find("and Quorrinth Encounter Tables."), saved) << screen;
    EXPECT_LT(saved, screen.find("Press any key to close this window.")) << screen;
    EXPECT_EQ(read_file(w.folder() + "/sheet.txt"), elf_sheet());
    w.type("q");
    EXPECT_TRUE(exited(w.wait_exit(15000), 0));
}

// Ctrl-C ends the run and the window at once.
TEST(WineOwnWindow, CtrlCClosesItAtOnce) {
    const XDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    OwnWindow w(display);
    ASSERT_TRUE(w.wait_for("Press any key to begin")) << w.screen();
    w.type("\x03");
    EXPECT_TRUE(exited(w.wait_exit(15000), kControlCExitCode)) << w.screen();
}

TEST(WineConsole, TitleScreenInItsColours) {
    PtySession s(wine_run("/nonexistent/cups.sock"));
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin", 30000)) << s.row(22);
    EXPECT_EQ(s.text_at(1, 1, 78), std::string(78, '_'));
    EXPECT_EQ(s.text_at(26, 5, 9), "Quorrinth");
    EXPECT_EQ(s.fg(1, 1), kYellow);
    EXPECT_EQ(s.fg(1, 12), kYellow);
    EXPECT_EQ(s.fg(26, 5), kLightMagenta);
    EXPECT_EQ(s.fg(29, 22), kLightCyan);
    s.type("\x03");
    EXPECT_TRUE(exited(s.wait_exit(15000), kControlCExitCode));
}

// Made too small during the run, the window asks to be enlarged, on black
// in light gray whatever its own colours (here yellow on blue); enlarged
// again, it shows the screen.
TEST(WineConsole, ShrunkItAsksToBeEnlargedOnBlack) {
    SessionOptions o = wine_run("/nonexistent/cups.sock");
    std::string exe = std::string("Z:") + QUORRINTH_BINARY;
    std::replace(exe.begin(), exe.end(), '/', '\\');
    o.argv = {QUORRINTH_WINE, "cmd", "/c", "color 1e & " + exe};
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin", 30000)) << s.row(22);
    ASSERT_NE(console_peek("colours").find("1e1e1e"), std::string::npos) << "the window's own colours";
    console_peek("size 60 20");
    ASSERT_TRUE(s.wait_for_text(1, 1, "Enlarge the window: the console window must be at least 80 c", 15000))
        << s.row(1);
    std::string black;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) black += "07";
        black += '\n';
    }
    EXPECT_EQ(console_peek("colours"), black);
    console_peek("size 80 25");
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin", 15000)) << s.row(22);
    s.type("Ael\ry2215");
    EXPECT_TRUE(exited(s.wait_exit(30000), kKeptStatus)) << s.stderr_text();
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

TEST(WineConsole, CtrlCInTheNameEndsTheProgramAndLeavesTheTerminalAsItWas) {
    PtySession s(wine_run("/nonexistent/cups.sock"));
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin", 30000));
    s.type("Ae");
    ASSERT_TRUE(s.wait_for_text(29, 12, "Ae"));
    s.type("\x03");
    EXPECT_TRUE(exited(s.wait_exit(15000), kControlCExitCode));
    EXPECT_EQ(s.stty(), s.stty_before());
    EXPECT_EQ(programs_left(), 0);
}

TEST(WineConsole, WithNoPrinterTheSheetIsKeptInAFileByteForByte) {
    PtySession s(wine_run("/nonexistent/cups.sock"));
    to_elf_class_menu(s);
    s.type("5");
    ASSERT_TRUE(s.wait_for_text(1, 8, "Sheet saved in Ael.txt (there is no default printer)", 15000)) << s.row(8);
    EXPECT_TRUE(exited(s.wait_exit(15000), kKeptStatus)) << s.stderr_text();
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

// A name with letters beyond ASCII names the file with them: the file
// maker turns the UTF-8 name into Windows' UTF-16, which wine stores as
// UTF-8 again.
TEST(WineConsole, ANameBeyondAsciiKeepsItsLettersInTheFileName) {
    PtySession s(wine_run("/nonexistent/cups.sock"));
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin", 30000)) << s.row(22);
    s.type("Zo\xC3\xAB\ry2215");
    ASSERT_TRUE(s.wait_for_text(1, 8, "Sheet saved in Zo\xC3\xAB.txt (there is no default printer)", 15000))
        << s.row(8);
    EXPECT_TRUE(exited(s.wait_exit(15000), kKeptStatus)) << s.stderr_text();
    EXPECT_NE(read_file(s.cwd() + "/Zo\xC3\xAB.txt").find("NAME:        Zo\xC3\xAB\r\n"), std::string::npos);
    EXPECT_EQ(s.row(9), std::string(80, ' ')) << "a blank line before the closing notice";
    EXPECT_EQ(s.text_at(1, 10, 14), "To hear of new");
}

// --output: the sheet's bytes into the file named, nothing printed; a
// file that cannot be written keeps the sheet as an unprinted one.
TEST(WineConsole, TheOutputOptionWritesTheSheetIntoTheFileNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string file;    // where the sheet is, in the session's folder
        std::string notice;  // row 8: empty for none
    };
    const Case cases[] = {
        {{"--output", "sheet.txt"}, "sheet.txt", ""},
        {{"-oA\xC3\xABl's sheet.txt"}, "A\xC3\xABl's sheet.txt", ""},
        {{"-o", "missing\\sheet.txt"}, "Ael.txt", "Sheet saved in Ael.txt (cannot write missing\\sheet.txt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The spool is the tests' own: a sheet printed by mistake would show.
        const std::string office = std::string(QUORRINTH_CUPS_DIR) + "/out/office.bin";
        std::remove(office.c_str());
        SessionOptions o = wine_run(std::string(QUORRINTH_CUPS_DIR) + "/cups.sock");
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        PtySession s(o);
        std::FILE* earlier = std::fopen((s.cwd() + "/sheet.txt").c_str(), "wb");
        std::fputs("mine\n", earlier);
        std::fclose(earlier);
        to_elf_class_menu(s);
        s.type("5");
        EXPECT_TRUE(exited(s.wait_exit(30000), c.notice.empty() ? 0 : kKeptStatus)) << s.stderr_text() << s.row(8);
        EXPECT_EQ(read_file(s.cwd() + "/" + c.file), elf_sheet());
        // Standard error says where, by the file's full path.
        const std::string saved = "quorrinth: the sheet was saved in " + windows_path(s.cwd()) + "\\" + c.file;
        const std::string err = s.stderr_text();
        EXPECT_TRUE(err == saved + "\r\n" || (!c.notice.empty() && err.starts_with(saved + " ("))) << err;
        if (c.notice.empty()) {
            EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new") << s.row(8);
        } else {
            EXPECT_EQ(s.row(8).rfind(c.notice, 0), 0u) << s.row(8);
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
        SessionOptions o = wine_run("/nonexistent/cups.sock");
        o.stderr_to_pipe = false;
        o.argv.insert(o.argv.end(), {"-o", file});
        PtySession s(o);
        to_elf_class_menu(s);
        s.type("5");
        EXPECT_TRUE(exited(s.wait_exit(30000), 0));
        EXPECT_EQ(read_file(s.cwd() + "/" + file), elf_sheet());
        const std::string line = "quorrinth: the sheet was saved in " + windows_path(s.cwd()) + "\\" + file;
        int y = 1;
        while (y < 25 && !s.row(y).starts_with("quorrinth: the sheet was saved in ")) ++y;
        ASSERT_LT(y, 25) << s.raw_output();
        EXPECT_GT(y, 17) << "after the closing notice";
        EXPECT_EQ(s.text_at(1, y - 3, 31), "and Quorrinth Encounter Tables.");
        EXPECT_EQ(s.text_at(1, 6, 17), "PRINTING:     Ael");
        // Its rows, parted where a space was, give the line back whole.
        std::string rows;
        for (int r = y; r <= 25 && !squeezed(s.row(r)).empty(); ++r)
            rows += (rows.empty() ? "" : " ") + squeezed(s.row(r));
        EXPECT_EQ(rows, line);
        EXPECT_EQ(squeezed(s.row(y + 1)).empty(), line.size() <= 80) << s.row(y) << "|" << s.row(y + 1);
    }
}

TEST(WineConsole, KeysFromAPipeAndStandardOutputToAPipe) {
    SessionOptions o = wine_run("/nonexistent/cups.sock");
    o.keys_from_pipe = true;
    o.stdout_to_pipe = true;
    PtySession s(o);
    s.type("Ael\ry2215");  // read as it comes, with nothing on the console
    s.close_keys();
    EXPECT_TRUE(exited(s.wait_exit(30000), kKeptStatus)) << s.stderr_text();
    const std::string out = s.stdout_text();
    EXPECT_TRUE(out.starts_with(" \r\n\r\n\r\n\r\nDo you want to keep this score? \r\n")) << out;
    EXPECT_TRUE(out.ends_with("and Quorrinth Encounter Tables.\r\n\r\n\r\n")) << out;
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

// Standard output and standard error in files: every line of both ends
// in CR LF, for a whole run and for a refused option alike.
TEST(WineConsole, EveryLineInAFileEndsInCrLf) {
    struct Case {
        std::vector<std::string> args;
        bool runs;        // a run, driven from the console, or a refusal
        std::string err;  // how standard error starts
    };
    const Case cases[] = {
        {{"-o", "x.txt"}, true, "quorrinth: the sheet was saved in "},
        {{"--bogus"}, false, "quorrinth: unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        SessionOptions o = wine_run("/nonexistent/cups.sock");
        o.argv.insert(o.argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" > o.txt 2> e.txt"});
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        PtySession s(o);
        // With neither output on the terminal, wine shows no screen there:
        // the keys wait for the run on the terminal.
        if (c.runs) s.type("Ael\ry2215");
        const int status = s.wait_exit(30000);
        EXPECT_TRUE(exited(status, c.runs ? 0 : 2)) << status;
        const std::string out = read_file(s.cwd() + "/o.txt");
        const std::string err = read_file(s.cwd() + "/e.txt");
        EXPECT_EQ(out.empty(), !c.runs) << out;
        EXPECT_TRUE(err.starts_with(c.err)) << err;
        for (const std::string* text : {&out, &err}) {
            EXPECT_TRUE(text->empty() || text->ends_with("\r\n")) << *text;
            for (std::size_t at = text->find('\n'); at != std::string::npos; at = text->find('\n', at + 1)) {
                EXPECT_TRUE(at > 0 && (*text)[at - 1] == '\r') << "a line feed alone at " << at << " of " << *text;
            }
        }
    }
}

// What the pages of a PDF measure and where their words are, in points
// from the top left corner.
struct PdfLayout {
    struct Box {
        double left, top, right, bottom;
    };
    std::vector<std::pair<double, double>> pages;  // width, height
    std::vector<Box> words;
};

double attribute(const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? -1 : std::stod(tag.substr(at + name.size() + 3));
}

PdfLayout pdf_layout(const std::string& pdf) {
    PdfLayout layout;
    std::istringstream boxes(run("pdftotext -bbox " + pdf + " -"));
    for (std::string line; std::getline(boxes, line);) {
        if (line.find("<page ") != std::string::npos) {
            layout.pages.emplace_back(attribute(line, "width"), attribute(line, "height"));
        } else if (line.find("<word ") != std::string::npos) {
            layout.words.push_back(
                {attribute(line, "xMin"), attribute(line, "yMin"), attribute(line, "xMax"), attribute(line, "yMax")});
        }
    }
    return layout;
}

// The sheet of the Magic-User "Ael" printed on the default printer, or
// with `args` on the A4 printer they name, its paper `paper` ("Letter",
// "A4"): one page of `width` x `height` points
// with every line of the sheet, half an inch from every edge of the paper.
void expect_sheet_on_one_page(const std::string& paper, double width, double height,
                              const std::vector<std::string>& args = {}) {
    SCOPED_TRACE(paper);
    // The default printer's device, or the A4 printer's when it is named.
    const std::string out = std::string(QUORRINTH_CUPS_DIR) + (args.empty() ? "/out/office.bin" : "/out/office-a4.bin");
    std::remove(out.c_str());
    SessionOptions o = wine_run(std::string(QUORRINTH_CUPS_DIR) + "/cups.sock");
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(30000), 0)) << s.stderr_text() << s.row(8);
    EXPECT_EQ(access((s.cwd() + "/Ael.txt").c_str(), F_OK), -1) << "the sheet went to a file: " << s.row(8);

    // The spool turns the page into a PDF in its own time.
    const std::string job = wait_for_file(
        out, [](const std::string& text) { return text.find("%%EOF") != std::string::npos; }, 30000);
    const std::size_t pdf_start = job.find("%PDF-");
    ASSERT_NE(pdf_start, std::string::npos) << job.substr(0, 200);
    const std::string pdf = s.cwd() + "/sheet.pdf";
    FILE* f = std::fopen(pdf.c_str(), "wb");
    std::fwrite(job.data() + pdf_start, 1, job.size() - pdf_start, f);
    std::fclose(f);
    const std::string info = run("pdfinfo " + pdf);
    EXPECT_NE(info.find("Title:           Ael\n"), std::string::npos) << info;

    const PdfLayout layout = pdf_layout(pdf);
    ASSERT_EQ(layout.pages.size(), 1u) << info;
    EXPECT_NEAR(layout.pages[0].first, width, 1) << info;
    EXPECT_NEAR(layout.pages[0].second, height, 1) << info;
    ASSERT_FALSE(layout.words.empty());
    const double margin = 36 - 0.001;  // half an inch, less what the PDF's decimals round
    PdfLayout::Box extent = layout.words[0];
    for (const PdfLayout::Box& w : layout.words) {
        extent = {std::min(extent.left, w.left), std::min(extent.top, w.top), std::max(extent.right, w.right),
                  std::max(extent.bottom, w.bottom)};
    }
    EXPECT_GE(extent.left, margin);
    EXPECT_GE(extent.top, margin);
    EXPECT_LE(extent.right, layout.pages[0].first - margin);
    EXPECT_LE(extent.bottom, layout.pages[0].second - margin);
    // The largest font that fits: the sheet's widest line, 71 of its 80
    // cells, reaches past four fifths of the width between the margins.
    EXPECT_GT(extent.right - extent.left, 0.8 * (layout.pages[0].first - 72));

    // Every line of the sheet, in order (the text as the page shows it,
    // its spaces aside).
    std::istringstream page(run("pdftotext -layout " + pdf + " -"));
    std::vector<std::string> shown;
    for (std::string line; std::getline(page, line);) {
        if (!squeezed(line).empty()) shown.push_back(squeezed(line));
    }
    std::istringstream sheet(elf_sheet());
    std::size_t at = 0;
    for (std::string line; std::getline(sheet, line);) {
        const std::string want = squeezed(line);
        if (want.empty()) continue;
        while (at < shown.size() && shown[at] != want) ++at;
        ASSERT_LT(at, shown.size()) << "not on the page: " << want;
    }
}

// The office printer's paper, for as long as it lives; Letter again after.
class Paper {
public:
    explicit Paper(const std::string& size) { set(size); }
    ~Paper() { set("Letter"); }
    Paper(const Paper&) = delete;
    Paper& operator=(const Paper&) = delete;

private:
    static void set(const std::string& size) {
        run("bash " QUORRINTH_SOURCE_DIR "/tests/posix/e2e/cups-sandbox.sh paper " QUORRINTH_CUPS_DIR " " + size);
    }
};

TEST(WineConsole, TheSheetIsOnePageInsideMarginsOnLetter) {
    const Paper letter("Letter");
    expect_sheet_on_one_page("Letter", 612, 792);
}

TEST(WineConsole, TheSheetIsOnePageInsideMarginsOnA4) {
    const Paper a4("A4");
    expect_sheet_on_one_page("A4", 595, 842);
}

// --printer: the printer of that name, not the default one; a printer that
// is not there prints nothing, and the sheet is kept with the reason.
TEST(WineConsole, ThePrinterOptionPrintsOnThePrinterNamed) {
    expect_sheet_on_one_page("A4", 595, 842, {"--printer", "quorrinth-office-a4"});

    SessionOptions o = wine_run(std::string(QUORRINTH_CUPS_DIR) + "/cups.sock");
    o.argv.insert(o.argv.end(), {"-P", "no-such-printer"});
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(30000), kKeptStatus)) << s.stderr_text();
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
    EXPECT_EQ(s.row(8).rfind("Sheet saved in Ael.txt (cannot open the printer no-such-printer: ", 0), 0u) << s.row(8);
}

}  // namespace quorrinth::e2e
