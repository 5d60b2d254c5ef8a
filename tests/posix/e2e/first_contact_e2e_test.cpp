// What a new user meets first: the command line, and the name entry after
// the key that left the title screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

struct TitleKey {
    const char* name;
    std::string title_key;
    std::string rest;
};

std::ostream& operator<<(std::ostream& os, const TitleKey& c) { return os << c.name; }

class LeavingTheTitle : public ::testing::TestWithParam<TitleKey> {};

TEST_P(LeavingTheTitle, StartsTheNameBehindThePrompt) {
    const TitleKey& c = GetParam();
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type(c.title_key);
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: "));
    s.type(c.rest);
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: Ael"));
    EXPECT_TRUE(s.wait_for_cursor(32, 12));
    EXPECT_EQ(s.row(12), "    Input character's name: Ael" + std::string(49, ' '));
    EXPECT_EQ(s.fg(29, 12), kRed);
    s.type("\r");
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    s.signal(SIGTERM);
    EXPECT_TRUE(s.killed_by(SIGTERM));
}

const TitleKey kTitleKeys[] = {
    {"Enter", "\r", "Ael"},
    {"ASpace", " ", "Ael"},
    {"ATab", "\t", "Ael"},
    {"ALetterTheNamesFirst", "A", "el"},
};

INSTANTIATE_TEST_SUITE_P(FirstContact, LeavingTheTitle, ::testing::ValuesIn(kTitleKeys), RowName());

// Every form of the command line, answered without a run: the bytes on
// both streams and the status, with the streams on pipes and on the
// terminal; no escape sequence, no change of the terminal's modes, no file.
TEST(FirstContact, TheCommandLineIsAnsweredWithoutTouchingTheTerminal) {
    const std::string help = read_file(std::string(QUORRINTH_SOURCE_DIR) + "/tests/posix/e2e/help.txt");
    const std::string version = std::string("quorrinth ") + QUORRINTH_VERSION +
                                "\nCopyright (c) 2026 The Quorrinth developers\n"
                                "Free software under the MIT licence; there is NO WARRANTY.\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--help"}, 0, help, ""},
        {{"--hel"}, 0, help, ""},
        {{"-h"}, 0, help, ""},
        {{"foo", "--help"}, 0, help, ""},  // whatever stands beside it
        {{"--printer=office", "-h"}, 0, help, ""},
        {{"--version"}, 0, version, ""},
        {{"-V"}, 0, version, ""},
        {{"--version", "--help"}, 0, version, ""},
        {{"-x"}, 2, "", "quorrinth: unknown option '-x'; try 'quorrinth --help'\n"},
        {{"--colour"}, 2, "", "quorrinth: unknown option '--colour'; try 'quorrinth --help'\n"},
        {{"foo"}, 2, "", "quorrinth: unexpected argument 'foo'; try 'quorrinth --help'\n"},
        {{"--printer"}, 2, "", "quorrinth: option '--printer' needs a printer's name; try 'quorrinth --help'\n"},
        {{"-o", ""}, 2, "", "quorrinth: option '-o' needs a file name; try 'quorrinth --help'\n"},
        {{"-P", "office", "-o", "x"},
         2,
         "",
         "quorrinth: --printer and --output do not go together; try 'quorrinth --help'\n"},
        {{"-\x1b]0;x\a"}, 2, "", "quorrinth: unknown option '-^['; try 'quorrinth --help'\n"},
        {{"--\x1b]0;x\a"}, 2, "", "quorrinth: unknown option '--^[]0;x^G'; try 'quorrinth --help'\n"},
    };
    ASSERT_NE(help.find("Usage: quorrinth"), std::string::npos) << help;
    for (const bool on_terminal : {false, true}) {
        for (const Case& c : cases) {
            SessionOptions o;
            o.argv = {program_path()};
            o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
            o.stdout_to_pipe = !on_terminal;
            o.keys_from_pipe = !on_terminal;
            PtySession s(o);
            std::string what;
            for (const std::string& a : c.args) what += a + " ";
            what += on_terminal ? "on the terminal" : "on pipes";
            EXPECT_TRUE(s.exits_with(c.status)) << what;
            if (on_terminal) {
                EXPECT_EQ(s.raw_output(), with_crlf(c.out)) << what;
            } else {
                EXPECT_EQ(s.stdout_text(), c.out) << what;
                EXPECT_EQ(s.raw_output(), "") << what;
            }
            EXPECT_EQ(s.stderr_text(), c.err) << what;
            EXPECT_EQ(s.stty(), s.stty_before()) << what;
            EXPECT_EQ(files_in(s.cwd()), std::vector<std::string>{}) << what;
        }
    }
}

}  // namespace

}  // namespace quorrinth::e2e
