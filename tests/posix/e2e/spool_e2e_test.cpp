// The sheet through the machine's print spool: a cupsd of the tests' own
// with a raw queue whose device is a file (see cups-sandbox.sh).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

std::string run(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
    return out;
}

const std::string kDir = QUORRINTH_CUPS_DIR;
const std::string kServer = "CUPS_SERVER=" + kDir + "/cups.sock";

}  // namespace

TEST(Spool, TheSheetIsOneRawJobByteForByte) {
    std::remove((kDir + "/out/sheet.bin").c_str());
    SessionOptions o;
    o.lp.reset();  // the machine's lp
    o.env = {kServer, "PRINTER=quorrinth-test"};
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    ASSERT_TRUE(WIFEXITED(s.wait_exit()));
    EXPECT_EQ(s.text_at(1, 6, 17), "PRINTING:     Ael");
    EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new");  // no file line: the spool took it
    EXPECT_EQ(s.stderr_text(), "");

    // Wait for the spool to finish the job, at most ten seconds.
    const std::string pending = kServer + " lpstat -W not-completed -o quorrinth-test 2>&1";
    for (int i = 0; i < 100 && !run(pending).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(run(pending), "");
    EXPECT_EQ(read_file(kDir + "/out/sheet.bin"),
              elf_sheet());
    EXPECT_NE(access((s.cwd() + "/Ael.txt").c_str(), F_OK), 0) << "no file when the spool took the sheet";
}

TEST(Spool, WithNoDefaultDestinationTheSheetFallsBackToAFile) {
    SessionOptions o;
    o.lp.reset();
    o.env = {kServer, "PRINTER=", "LPDEST="};
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    ASSERT_TRUE(WIFEXITED(s.wait_exit()));
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
    EXPECT_EQ(s.text_at(1, 8, 23), "Sheet saved in Ael.txt ");
}

}  // namespace quorrinth::e2e
