#include "generator/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorrinth {
namespace {

Invocation read(std::vector<const char*> args) {
    args.insert(args.begin(), "quorrinth");
    return read_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, AnswersHelpAndVersionAndRefusesTheRest) {
    using A = Invocation::Action;
    struct Case {
        std::vector<const char*> args;
        A action;
        std::string message;
    };
    const Case cases[] = {
        {{}, A::Run, ""},
        {{"--"}, A::Run, ""},
        {{"--help"}, A::Help, ""},
        {{"--he"}, A::Help, ""},
        {{"--version"}, A::Version, ""},
        {{"--v"}, A::Version, ""},
        {{"--help", "--bogus"}, A::Help, ""},  // nothing after it is looked at
        {{"--version", "--help"}, A::Version, ""},
        {{"-x"}, A::Refuse, "quorrinth: unknown option '-x'; try 'quorrinth --help'"},
        {{"-h"}, A::Refuse, "quorrinth: unknown option '-h'; try 'quorrinth --help'"},
        {{"--helpme"}, A::Refuse, "quorrinth: unknown option '--helpme'; try 'quorrinth --help'"},
        {{"--help=yes"}, A::Refuse, "quorrinth: unknown option '--help=yes'; try 'quorrinth --help'"},
        {{"---help"}, A::Refuse, "quorrinth: unknown option '---help'; try 'quorrinth --help'"},
        {{"foo"}, A::Refuse, "quorrinth: unexpected argument 'foo'; try 'quorrinth --help'"},
        {{"-"}, A::Refuse, "quorrinth: unexpected argument '-'; try 'quorrinth --help'"},
        {{""}, A::Refuse, "quorrinth: unexpected argument ''; try 'quorrinth --help'"},
        {{"--", "--help"}, A::Refuse, "quorrinth: unexpected argument '--help'; try 'quorrinth --help'"},
        {{"foo", "--help"}, A::Refuse, "quorrinth: unexpected argument 'foo'; try 'quorrinth --help'"},
        // What comes from outside never reaches the terminal as control bytes.
        {{"-\x1b[2J"}, A::Refuse, "quorrinth: unknown option '-^[[2J'; try 'quorrinth --help'"},
        {{"a\nb"}, A::Refuse, "quorrinth: unexpected argument 'a^Jb'; try 'quorrinth --help'"},
    };
    for (const Case& c : cases) {
        const Invocation got = read(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(got.action, c.action) << shown;
        EXPECT_EQ(got.message, c.message) << shown;
    }
}

TEST(CommandLine, VersionNamesTheProgramItsVersionAndItsLicence) {
    const std::string text = version_text();
    EXPECT_EQ(text.rfind("quorrinth " QUORRINTH_TEST_VERSION "\n", 0), 0U) << text;
    EXPECT_NE(text.find("MIT licence"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace quorrinth
