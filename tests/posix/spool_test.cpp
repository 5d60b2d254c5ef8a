#include "posix/spool_device.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorrinth {

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary directory that is the current one, with a PATH of its own
// holding stand-in commands.
class SpoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quorrinth-spool-XXXXXX";
        dir_ = mkdtemp(tmpl);
        fs::create_directory(dir_ / "bin");
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir_ / "bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    void stand_in_lp(const std::string& script) {
        const fs::path lp = dir_ / "bin" / "lp";
        std::ofstream(lp) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(lp, fs::perms::owner_all);
    }
    PrintOutcome print(const std::string& title, const std::string& bytes) {
        SpoolDevice device;
        device.begin(title);
        for (unsigned char b : bytes) device.put(b);
        return device.finish();
    }

    fs::path dir_;
    fs::path old_cwd_;
    std::string old_path_;
};

const std::string kSheet = " \r\n\r\nNAME:        Bob\r\n\x01\xff\x80 end\r\n";

}  // namespace

TEST_F(SpoolTest, TheSpoolGetsOneRawJobTitledWithTheName) {
    stand_in_lp("printf '%s\\n' \"$@\" > args; exec /bin/cat > job");
    const PrintOutcome out = print("Bob", kSheet);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.notice, "");
    EXPECT_EQ(read_file("job"), kSheet);
    EXPECT_EQ(read_file("args"), "-s\n-o\nraw\n-t\nBob\n");
    EXPECT_FALSE(fs::exists("Bob.txt"));
}

TEST_F(SpoolTest, ANameIsNeverShellText) {
    stand_in_lp("printf '%s\\n' \"$@\" > args; exec /bin/cat > /dev/null");
    print("$(touch pwned);x", kSheet);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(read_file("args"), "-s\n-o\nraw\n-t\n$(touch pwned);x\n");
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

TEST_F(SpoolTest, WithoutLpTheSheetGoesToAFile) {
    const PrintOutcome out = print("Bob", kSheet);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(read_file("Bob.txt"), kSheet);
    EXPECT_EQ(out.notice, "Sheet saved in Bob.txt (there is no lp command)");
}

TEST_F(SpoolTest, AFailingLpLeavesTheSheetInAFileWithItsReason) {
    stand_in_lp("/bin/cat > /dev/null; echo 'lp: Error - No default destination.' >&2; echo more >&2; exit 1");
    const PrintOutcome out = print("Bob", kSheet);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(read_file("Bob.txt"), kSheet);
    EXPECT_EQ(out.notice, "Sheet saved in Bob.txt (lp: Error - No default destination.)");
}

TEST_F(SpoolTest, AnLpThatGoesAwayEarlyLosesNothing) {
    stand_in_lp("exit 0");  // never reads: the pipe breaks, or lp "succeeds" unread
    std::string big(200000, 'x');  // more than a pipe holds
    const PrintOutcome out = print("Bob", big);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(read_file("Bob.txt"), big);
}

TEST_F(SpoolTest, FilesAreNeverOverwrittenAndLinksNeverFollowed) {
    std::ofstream("Bob.txt") << "old";
    fs::create_symlink(dir_ / "target", "Bob-2.txt");
    const PrintOutcome out = print("Bob", kSheet);
    EXPECT_EQ(out.notice, "Sheet saved in Bob-3.txt (there is no lp command)");
    EXPECT_EQ(read_file("Bob.txt"), "old");
    EXPECT_FALSE(fs::exists(dir_ / "target"));
    EXPECT_EQ(read_file("Bob-3.txt"), kSheet);
}

TEST_F(SpoolTest, ASheetThatCannotBeKeptIsReported) {
    // The current directory is gone: no file can be made there.
    fs::create_directory(dir_ / "gone");
    fs::current_path(dir_ / "gone");
    fs::remove(dir_ / "gone");
    const PrintOutcome out = print("Bob", kSheet);
    fs::current_path(dir_);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error.rfind("quorrinth: the sheet could not be printed (there is no lp command) or saved (cannot create Bob.txt", 0), 0u)
        << out.error;
}

}  // namespace quorrinth
