#include "posix/spool_device.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "posix/file_maker.hpp"

#include "tests/posix/unit_support.hpp"

namespace quorrinth {

namespace fs = std::filesystem;

namespace {

// A temporary directory that is the current one, with a PATH of its own
// holding stand-in commands, and a home and temporary folder of its own.
class SpoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quorrinth-spool-XXXXXX";
        dir_ = mkdtemp(tmpl);
        fs::create_directory(dir_ / "bin");
        fs::create_directory(dir_ / "home");
        fs::create_directory(dir_ / "tmp");
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
        setenv("PATH", (dir_ / "bin").c_str(), 1);
        setenv("HOME", (dir_ / "home").c_str(), 1);
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    // An lp that runs `script` with sh, or a file of exactly `text`.
    void stand_in_lp(const std::string& script) { lp_file("#!/bin/sh\n" + script + "\n", fs::perms::owner_all); }
    void lp_file(const std::string& text, fs::perms perms, const char* command = "lp") {
        const fs::path lp = dir_ / "bin" / command;
        std::ofstream(lp) << text;
        fs::permissions(lp, perms);
    }
    // The device as the program makes it, keeping sheets in the folders
    // that this test's environment gives.
    SpoolDevice spool(std::string queue = {}, SignalWatch signals = {}, int bound_ms = SpoolDevice::kBoundMs,
                      int grace_ms = SpoolDevice::kGraceMs) {
        return SpoolDevice(files_, sheet_folders(), std::move(queue), std::move(signals), bound_ms, grace_ms);
    }
    PrintOutcome print(const std::string& title, const std::string& bytes) { return spool().print(title, bytes); }
    // The current folder deleted: no file can be made there.
    void lose_current_folder() {
        fs::create_directory(dir_ / "gone");
        fs::current_path(dir_ / "gone");
        fs::remove(dir_ / "gone");
    }

    PosixFileMaker files_;
    fs::path dir_;
    fs::path old_cwd_;
    SavedVariable path_{"PATH"};
    SavedVariable home_{"HOME"};
    SavedVariable tmpdir_{"TMPDIR"};
};

const std::string kSheet = " \r\n\r\nNAME:        Bob\xc2\x9b\r\n\x01\xff\x80 end\r\n";

// Why the sheet was not printed where there is no lp.
const std::string kNoLp = "there is no lp command; install the cups-client package";

// lp's arguments after the title, one a line.
const std::string kOptions =
    "-o\ndocument-format=text/plain\n-o\ncpi=12\n-o\npage-left=36\n-o\npage-right=36\n-o\npage-top=36\n-o\n"
    "page-bottom=36\n";

}  // namespace

TEST_F(SpoolTest, TheSpoolGetsOnePlainTextJobTitledWithTheName) {
    stand_in_lp("printf '%s\\n' \"$@\" > args; exec /bin/cat > job");
    const PrintOutcome out = print("Bob", kSheet);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.notice, "");
    EXPECT_EQ(out.signal, 0);
    EXPECT_EQ(read_file("job"), kSheet);
    EXPECT_EQ(read_file("args"), "-t\nBob\n" + kOptions);
    EXPECT_FALSE(fs::exists("Bob.txt"));
}

// The queue the user named: joined to its -d, so that no lp takes a name
// like an option for one, and never read by a shell.
TEST_F(SpoolTest, TheNamedQueueIsTheJobsDestination) {
    stand_in_lp("printf '%s\\n' \"$@\" > args; exec /bin/cat > job");
    for (const std::string queue : {"office", "-o", "--help", "$(touch pwned)", "a b"}) {
        SCOPED_TRACE(queue);
        const PrintOutcome out = spool(queue).print("Bob", kSheet);
        EXPECT_EQ(out.notice, "");
        EXPECT_EQ(read_file("args"), "-d" + queue + "\n-t\nBob\n" + kOptions);
        EXPECT_EQ(read_file("job"), kSheet);
    }
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(SpoolTest, ANameIsNeverShellText) {
    stand_in_lp("printf '%s\\n' \"$@\" > args; exec /bin/cat > /dev/null");
    print("$(touch pwned);x", kSheet);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(read_file("args"), "-t\n$(touch pwned);x\n" + kOptions);
}

TEST_F(SpoolTest, TheJobIsTitledWithTheNameInAscii) {
    struct Case {
        std::string name, title;
    };
    const Case cases[] = {
        {"A\xC3\xABl", "Ael"},
        {"\xC3\x86"
         "sa \xC3\x98"
         "berg-\xC5\x81"
         "ukasz",
         "AEsa Oberg-Lukasz"},
        {"Stra\xC3\x9F"
         "e",
         "Strasse"},
        {"e\xCC\x88", "e"},               // a combining diaeresis
        {"O\xE2\x80\x99Neil", "O'Neil"},  // a typographic apostrophe
        {"\xD0\x9B\xD0\xB8 \xE6\x9D\x8E", "?? ?"},
        {"x\xFF", "x?"},
    };
    stand_in_lp("printf '%s' \"$2\" > title; exec /bin/cat > /dev/null");
    for (const Case& c : cases) {
        const PrintOutcome out = print(c.name, kSheet);
        EXPECT_EQ(out.notice, "") << c.name;
        EXPECT_EQ(read_file("title"), c.title) << c.name;
    }
}

TEST_F(SpoolTest, LpStartsWithDefaultSignalsAndNoneBlocked) {
    // This process ignores SIGPIPE and here blocks SIGUSR1: lp must not inherit either.
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    sigprocmask(SIG_BLOCK, &block, nullptr);
    // exec, not a child: a shell may block signals while it waits for one.
    stand_in_lp("exec /bin/grep -E '^Sig(Ign|Blk)' /proc/self/status > sigs");
    print("Bob", kSheet);
    sigprocmask(SIG_UNBLOCK, &block, nullptr);
    // Signals 1 to 31; 32 and up include the C library's own.
    std::istringstream sigs(read_file("sigs"));
    std::string label, hex;
    int seen = 0;
    while (sigs >> label >> hex) {
        EXPECT_EQ(std::stoull(hex, nullptr, 16) & 0x7FFFFFFFull, 0u) << label << " " << hex;
        ++seen;
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(SpoolTest, AFailedJobLeavesTheSheetInAFileWithWhatHappened) {
    struct Case {
        const char* what;
        std::optional<std::string> lp;  // the whole file; none: no lp at all
        fs::perms perms;
        std::string reason;
    };
    const std::string sh = "#!/bin/sh\n/bin/cat > /dev/null\n";
    const fs::perms x = fs::perms::owner_all;
    const Case cases[] = {
        {"no lp", std::nullopt, x, kNoLp},
        {"an interpreter that is missing", "#!/nonexistent/sh\n", x,
         "cannot start " + (dir_ / "bin" / "lp").string() + ": its interpreter is missing"},
        {"an lp that cannot be run", sh, fs::perms::owner_read | fs::perms::owner_write,
         "cannot start lp: Permission denied"},
        {"lp's own status 127", sh + "echo \"/usr/bin/env: 'python9': No such file or directory\" >&2; exit 127", x,
         "lp status 127: /usr/bin/env: 'python9': No such file or directory"},
        {"the last error, not a warning after it",
         sh + "echo 'lp: Error - first' >&2; echo 'lp: Error - No default destination.' >&2\n"
              "echo 'lp: Warning - mode option ignored.' >&2; echo >&2; exit 1",
         x, "lp status 1: lp: Error - No default destination."},
        {"nothing said", sh + "exit 3", x, "lp status 3"},
        {"killed", sh + "kill -9 $$", x, "lp killed by signal 9 (Killed)"},
        {"escape sequences said", sh + "printf 'lp: \\033]0;owned\\007 \\302\\233bad\\n' >&2; exit 2", x,
         "lp status 2: lp: ^[]0;owned^G M-^[bad"},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "bin" / "lp");
        fs::remove("Bob.txt");
        if (c.lp) lp_file(*c.lp, c.perms);
        const PrintOutcome out = print("Bob", kSheet);
        EXPECT_TRUE(out.ok) << c.what;
        EXPECT_EQ(read_file("Bob.txt"), kSheet) << c.what;
        EXPECT_EQ(out.notice, "Sheet saved in Bob.txt (" + c.reason + ")") << c.what;
        EXPECT_EQ(out.report, "quorrinth: the sheet was saved in " + (fs::current_path() / "Bob.txt").string() + " (" +
                                  c.reason + ")")
            << c.what;
    }
}

TEST_F(SpoolTest, StandardErrorIsToldTheQueueAndTheJobThatLpReports) {
    struct Case {
        const char* lp_says;
        std::string report;
    };
    const std::string sent = "quorrinth: sheet sent to ";
    const Case cases[] = {
        {"request id is office-17 (1 file(s))", sent + "office (office-17)"},
        {"lp: Warning - mode-7 option ignored.\nrequest id is the-3rd-floor-2 (0 file(s))",
         sent + "the-3rd-floor (the-3rd-floor-2)"},
        {"Anfrage-ID ist office-17 (0 Datei(en))", sent + "office (office-17)"},
        {"la ID de solicitud es \"office-17\".", sent + "office (office-17)"},
        {"request id is \033]0;owned\007x-5 (1 file(s))", sent + "^[]0;owned^Gx (^[]0;owned^Gx-5)"},
        {"", "quorrinth: sheet sent to the print spool"},
        {"request id is office- (1 file(s))", "quorrinth: sheet sent to the print spool"},
    };
    for (const Case& c : cases) {
        stand_in_lp(std::string("/bin/cat > /dev/null; printf '%s\\n' '") + c.lp_says + "'");
        const PrintOutcome out = print("Bob", kSheet);
        EXPECT_EQ(out.notice, "") << c.lp_says;
        EXPECT_EQ(out.report, c.report) << c.lp_says;
    }
}

// A queue that takes the sheet while it is paused prints it once resumed:
// the report says so, from what lpoptions lists of the queue that lp
// named. An lpoptions that is not there, fails or does not answer within
// the bound leaves the report as it was.
TEST_F(SpoolTest, AJobThatAPausedQueueTookSaysItPrintsOnceResumed) {
    struct Case {
        const char* what;
        std::string lpoptions;  // its script; empty: none
        std::string report;
    };
    const std::string sent = "quorrinth: sheet sent to office (office-3)";
    const Case cases[] = {
        {"paused",
         "printf '%s\\n' \"$@\" > asked\n"
         "echo 'copies=1 printer-is-accepting-jobs=true printer-state=5 printer-state-reasons=paused'",
         sent + "; the printer is paused, and prints it once resumed"},
        {"idle", "echo 'copies=1 printer-state=3 printer-state-reasons=none'", sent},
        {"another state that starts alike", "echo 'printer-state=50 printer-state=5x'", sent},
        {"no lpoptions", "", sent},
        {"an lpoptions that fails", "echo 'printer-state=5'; exit 1", sent},
        {"an lpoptions that does not answer", "echo $$ > pid; exec /bin/sleep 30", sent},
    };
    stand_in_lp("/bin/cat > /dev/null; echo 'request id is office-3 (1 file(s))'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / "bin" / "lpoptions");
        if (!c.lpoptions.empty()) lp_file("#!/bin/sh\n" + c.lpoptions + "\n", fs::perms::owner_all, "lpoptions");
        const PrintOutcome out = spool({}, {}, 1000).print("Bob", kSheet);
        EXPECT_EQ(out.report, c.report);
        EXPECT_EQ(out.notice, "");
        EXPECT_TRUE(out.ok && !out.kept);
    }
    EXPECT_EQ(read_file("asked"), "-poffice\n") << "the queue, joined to its -p";
    EXPECT_TRUE(process_gone(read_file("pid")));
}

TEST_F(SpoolTest, AnLpThatGoesAwayEarlyLosesNothing) {
    stand_in_lp("exit 0");         // never reads: the pipe breaks, or lp "succeeds" unread
    std::string big(200000, 'x');  // more than a pipe holds
    const PrintOutcome out = print("Bob", big);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(read_file("Bob.txt"), big);
    EXPECT_EQ(out.notice, "Sheet saved in Bob.txt (lp ended before it took the whole sheet)");
}

TEST_F(SpoolTest, TheWaitIsForLpNotForAChildHoldingItsOutput) {
    stand_in_lp("/bin/sleep 30 & echo $! > child; exec /bin/cat > job");
    const PrintOutcome out = spool({}, {}, 5000).print("Bob", kSheet);
    EXPECT_EQ(out.notice, "") << "the spool took it";
    EXPECT_EQ(read_file("job"), kSheet);
    kill(static_cast<pid_t>(std::stol(read_file("child"))), SIGKILL);
}

TEST_F(SpoolTest, ASpoolThatDoesNotAnswerIsEndedAtTheBound) {
    for (const char* lp :
         {"echo $$ > pid; exec /bin/sleep 30", "trap '' TERM; echo $$ > pid; /bin/sleep 30; /bin/sleep 30"}) {
        stand_in_lp(lp);
        fs::remove("Bob.txt");
        const PrintOutcome out = spool({}, {}, 300).print("Bob", kSheet);
        EXPECT_EQ(out.notice, "Sheet saved in Bob.txt (the print spool did not answer)") << lp;
        EXPECT_EQ(read_file("Bob.txt"), kSheet) << lp;
        EXPECT_TRUE(process_gone(read_file("pid"))) << lp;
    }
}

// The run is told once that the spool keeps it waiting, with the bound in
// seconds, once the spool has done so for the time given, whether it
// answers later or never; a spool that answers at once is never told of.
TEST_F(SpoolTest, AWaitIsToldOnceWhenTheSpoolKeepsTheRunWaiting) {
    struct Told final : PrintWaits {
        void waiting(int most_seconds) override { seconds.push_back(most_seconds); }
        std::vector<int> seconds;
    };
    struct Case {
        const char* what;
        const char* lp;
        int bound_ms;
        int tell_wait_ms;
        std::vector<int> told;
        std::string notice;
    };
    const Case cases[] = {
        {"never answers",
         "exec /bin/sleep 30",
         1500,
         300,
         {2},
         "Sheet saved in Bob.txt (the print spool did not answer)"},
        {"answers later", "/bin/sleep 0.6; exec /bin/cat > job", 30000, 200, {30}, ""},
        {"answers at once", "exec /bin/cat > job", 30000, SpoolDevice::kTellWaitMs, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stand_in_lp(c.lp);
        SpoolDevice device(files_, sheet_folders(), {}, {}, c.bound_ms, SpoolDevice::kGraceMs, c.tell_wait_ms);
        Told told;
        device.tell_waits_to(&told);
        const PrintOutcome out = device.print("Bob", kSheet);
        EXPECT_EQ(told.seconds, c.told);
        EXPECT_EQ(out.notice, c.notice);
        EXPECT_EQ(read_file(c.notice.empty() ? "job" : "Bob.txt"), kSheet);
        fs::remove("job");
        fs::remove("Bob.txt");
    }
}

TEST_F(SpoolTest, ASignalWhileLpWorksGivesItAGrace) {
    struct Case {
        const char* what;
        int signal;  // what the watch says came: 0 for one that does not end the run
        const char* lp;
        std::string notice;
    };
    const Case cases[] = {
        {"a signal that does not end the run", 0, "/bin/sleep 0.3; exec /bin/cat > job", ""},
        {"lp finishes within the grace", SIGTERM, "/bin/sleep 0.3; exec /bin/cat > job", ""},
        {"lp does not finish", SIGTERM, "echo $$ > pid; exec /bin/sleep 30",
         "Sheet saved in Bob.txt (the run ended before lp had finished)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stand_in_lp(c.lp);
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        const unsigned char came = static_cast<unsigned char>(c.signal);
        ASSERT_EQ(write(p[1], &came, 1), 1);  // it came before the wait began
        int taken = 0;
        SignalWatch watch{[&] { return p[0]; },
                          [&] {
                              unsigned char sig = 0;
                              ++taken;
                              return read(p[0], &sig, 1) == 1 ? static_cast<int>(sig) : 0;
                          }};
        const PrintOutcome out = spool({}, watch, 30000, 1500).print("Bob", kSheet);
        close(p[0]);
        close(p[1]);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(out.signal, c.signal);
        EXPECT_EQ(out.notice, c.notice);
        EXPECT_EQ(read_file(c.notice.empty() ? "job" : "Bob.txt"), kSheet);
        if (!c.notice.empty()) {
            EXPECT_TRUE(process_gone(read_file("pid")));
        }
        fs::remove("job");
        fs::remove("Bob.txt");
    }
}

TEST_F(SpoolTest, FilesAreNeverOverwrittenAndLinksNeverFollowed) {
    std::ofstream("Bob.txt") << "old";
    fs::create_symlink(dir_ / "target", "Bob-2.txt");
    const PrintOutcome out = print("Bob", kSheet);
    EXPECT_EQ(out.notice, "Sheet saved in Bob-3.txt (" + kNoLp + ")");
    EXPECT_EQ(read_file("Bob.txt"), "old");
    EXPECT_FALSE(fs::exists(dir_ / "target"));
    EXPECT_EQ(read_file("Bob-3.txt"), kSheet);
}

TEST_F(SpoolTest, TheSheetGoesHomeThenToTheTemporaryFolderThenToStandardError) {
    const std::string odd_home = (dir_ / "h\x1b[2Jome").string();  // shown, never acted on
    fs::create_directory(odd_home);
    const std::string gone = (dir_ / "gone-too").string();
    struct Case {
        std::optional<std::string> home, tmpdir;
        std::string kept;  // the file; empty: none took it
    };
    const Case cases[] = {
        {odd_home, std::nullopt, odd_home + "/Bob.txt"},
        {gone, std::nullopt, (dir_ / "tmp" / "Bob.txt").string()},
        {std::nullopt, std::nullopt, (dir_ / "tmp" / "Bob.txt").string()},
        {gone, gone, ""},
    };
    lose_current_folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "HOME " << c.home.value_or("unset") << ", TMPDIR "
                                        << c.tmpdir.value_or("unset"));
        if (c.home) setenv("HOME", c.home->c_str(), 1);
        if (!c.home) unsetenv("HOME");
        if (c.tmpdir) setenv("TMPDIR", c.tmpdir->c_str(), 1);
        const PrintOutcome out = print("Bob", kSheet);
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
        if (!c.kept.empty()) {
            EXPECT_TRUE(out.ok);
            EXPECT_EQ(read_file(c.kept), kSheet);
            fs::remove(c.kept);
            std::string shown = c.kept;
            if (c.home == odd_home) shown.replace(shown.find('\x1b'), 1, "^[");
            EXPECT_EQ(out.notice, "Sheet saved in " + shown + " (" + kNoLp + ")");
            continue;
        }
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.notice, "The sheet could not be printed or saved: it is on standard error.");
        EXPECT_EQ(out.error, "quorrinth: the sheet could not be printed (" + kNoLp +
                                 ") or saved (cannot "
                                 "create Bob.txt: No such file or directory; cannot create " +
                                 gone + "/Bob.txt: No such file or directory; cannot create " + gone +
                                 "/Bob.txt: No such file or directory); here it is:");
        EXPECT_EQ(out.sheet, " \r\n\r\nNAME:        BobM-^[\r\n^A\xEF\xBF\xBD\xEF\xBF\xBD end\r\n");
    }
    fs::current_path(dir_);
}

}  // namespace quorrinth
