// quorrinth.exe's command line under wine: what it answers without a run.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/command_line.hpp"
#include "tests/windows/e2e/wine_support.hpp"
#include "windows/usage.hpp"

namespace quorrinth::e2e {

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
        SessionOptions o = wine_run();
        if (c.redirect != nullptr) {
            o.argv.insert(o.argv.begin(), {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" >") + c.redirect});
        }
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        o.stdout_to_pipe = c.redirect == nullptr;
        PtySession s(o);
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        what += c.redirect != nullptr ? std::string(">") + c.redirect : "";
        SCOPED_TRACE(what);
        const int status = s.wait_exit(30000);
        const std::string out = o.stdout_to_pipe ? s.stdout_text() : read_file(s.cwd() + "/" + c.redirect);
        const std::string err = s.stderr_text();
        EXPECT_TRUE(exited(status, c.status))
            << "the program " << ended(status) << "; " << the_server() << "; standard error: \"" << visible(err)
            << "\"; standard output: \"" << visible(out) << "\"; on the terminal: \"" << visible(s.raw_output())
            << "\"";
        if (c.status == 0 || o.stdout_to_pipe) {
            EXPECT_EQ(out, c.out);
        }
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(s.raw_output().find("Quorrinth"), std::string::npos) << "a screen was drawn";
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
    char folder[] = "/tmp/quorrinth-started-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::filesystem::create_directory(std::string(folder) + "/a b");
    std::filesystem::copy_file(QUORRINTH_BINARY, std::string(folder) + "/quorrinth.exe");
    std::filesystem::copy_file(QUORRINTH_BINARY, std::string(folder) + "/a b/quorrinth.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        SessionOptions o = wine_run();
        o.cwd = folder;
        o.argv = {QUORRINTH_WINE};
        o.argv.insert(o.argv.end(), c.argv.begin(), c.argv.end());
        std::string named = c.named;
        if (const std::size_t at = named.find("{cwd}"); at != std::string::npos) {
            named.replace(at, 5, windows_path(folder));
        }
        PtySession s(o);
        const int status = s.wait_exit(30000);
        EXPECT_TRUE(exited(status, 2)) << what_it_saw(s);
        EXPECT_EQ(s.stderr_text(), "quorrinth: unknown option '--bogus'; try '" + named + " --help'\r\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace quorrinth::e2e
