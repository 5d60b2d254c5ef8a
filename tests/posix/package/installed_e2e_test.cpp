// The program as the Debian package installs it, started by its name from
// the PATH like any command: a whole run under the frozen clock, the sheet
// going to a stand-in lp. deb-test.sh runs it between installing the
// package and purging it.
#include <gtest/gtest.h>

#include <string>

#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

TEST(InstalledPackage, AWholeRunFromThePathPrintsTheSheet) {
    SessionOptions o;
    // The session's PATH holds only the stand-in lp; the shell adds the
    // games folder as a user's profile does, then becomes the program.
    o.lp = "exec /bin/cat > job";
    o.argv = {"/bin/sh", "-c", "PATH=\"$PATH:" QUORRINTH_GAMES_DIR "\"; exec quorrinth"};
    o.env = {std::string("LD_PRELOAD=") + kFakeTimeLibrary, std::string("FAKETIME=") + kFrozenTime};
    PtySession s(o);
    ASSERT_NO_FATAL_FAILURE(to_elf_class_menu(s));
    s.type("5");
    ASSERT_TRUE(s.exits_with(0));
    EXPECT_EQ(read_file(s.cwd() + "/job"), elf_sheet());
    EXPECT_EQ(s.text_at(1, 6, 17), "PRINTING:     Ael");
    EXPECT_EQ(s.stderr_text(), "quorrinth: sheet sent to the print spool\n");  // the stand-in names no job
}

}  // namespace quorrinth::e2e
