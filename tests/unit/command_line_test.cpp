#include "run/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/run_end_print.hpp"

namespace quorrinth {
namespace {

Invocation read(std::vector<const char*> args, bool slash_help = false) {
    args.insert(args.begin(), "quorrinth");
    return read_command_line(static_cast<int>(args.size()), args.data(), slash_help);
}

std::string refused(const std::string& what) { return "quorrinth: " + what + "; try 'quorrinth --help'"; }

std::string shown(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args) text += std::string(text.empty() ? "" : " ") + "[" + a + "]";
    return text.empty() ? "(none)" : text;
}

TEST(CommandLine, AnswersHelpAndVersionWhateverStandsBesideThem) {
    using A = Invocation::Action;
    struct Case {
        std::vector<const char*> args;
        A action;
    };
    const Case cases[] = {
        {{"--help"}, A::Help},
        {{"--he"}, A::Help},
        {{"-h"}, A::Help},
        {{"--version"}, A::Version},
        {{"--v"}, A::Version},
        {{"-V"}, A::Version},
        {{"--version", "--help"}, A::Version},  // the first one asked
        {{"-Vh"}, A::Version},
        {{"--help", "--bogus"}, A::Help},
        {{"foo", "--help"}, A::Help},
        {{"-x", "-V"}, A::Version},
        {{"--printer=office", "-h"}, A::Help},
        {{"--output", "-h"}, A::Run},   // the value of --output, a file named "-h"
        {{"--", "--help"}, A::Refuse},  // no option after "--"
        {{"--help=yes"}, A::Refuse},
        {{"/?"}, A::Refuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        EXPECT_EQ(read(c.args).action, c.action);
    }
}

TEST(CommandLine, ASlashAndAQuestionMarkAskForHelpWhereTheHostTakesThem) {
    for (const char* ask : {"/?", "-?"}) {
        SCOPED_TRACE(ask);
        EXPECT_EQ(read({ask}, true).action, Invocation::Action::Help);
        EXPECT_EQ(read({"--printer=x", ask}, true).action, Invocation::Action::Help);
        EXPECT_EQ(read({"--bogus", ask}, true).action, Invocation::Action::Help);
        EXPECT_EQ(read({"--", ask}, true).message, refused("unexpected argument '" + std::string(ask) + "'"));
        EXPECT_EQ(read({"--output", ask}, true).output, ask);  // a value, whatever it holds
    }
    EXPECT_EQ(read({"-?"}).message, refused("unknown option '-?'"));
    EXPECT_EQ(read({"/h"}, true).message, refused("unexpected argument '/h'"));
}

// The hint names the program as the host says the user starts it.
TEST(CommandLine, TheRefusalsHintNamesTheProgramAsStarted) {
    const char* args[] = {"quorrinth", "--bogus"};
    EXPECT_EQ(read_command_line(2, args, true, ".\\quorrinth.exe").message,
              "quorrinth: unknown option '--bogus'; try '.\\quorrinth.exe --help'");
}

TEST(CommandLine, ThePrinterOrTheFileInEverySpelling) {
    struct Case {
        std::vector<const char*> args;
        std::string printer, output;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"--"}, "", ""},
        {{"--printer=office"}, "office", ""},
        {{"--printer", "office"}, "office", ""},
        {{"--pr", "office"}, "office", ""},
        {{"-P", "office"}, "office", ""},
        {{"-Poffice"}, "office", ""},
        {{"-P", "-x"}, "-x", ""},  // a value is the next argument, whatever it holds
        {{"--printer", "--help"}, "--help", ""},
        {{"--printer=a=b"}, "a=b", ""},
        {{"-P", "a", "-P", "b"}, "b", ""},  // the last one counts
        {{"--output=sheet.txt"}, "", "sheet.txt"},
        {{"--output", "my sheet.txt"}, "", "my sheet.txt"},
        {{"--o", "x"}, "", "x"},
        {{"-o", "x"}, "", "x"},
        {{"-ox"}, "", "x"},
        {{"-o", "--"}, "", "--"},
        {{"-o", "$(rm -rf ~)"}, "", "$(rm -rf ~)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const Invocation got = read(c.args);
        EXPECT_EQ(got.action, Invocation::Action::Run) << got.message;
        EXPECT_EQ(got.printer, c.printer);
        EXPECT_EQ(got.output, c.output);
    }
}

// A file for the sheet as a PDF: any name that ends in .pdf, in any case.
TEST(CommandLine, AFileNamedPdfIsForAPdf) {
    for (const char* pdf : {"x.pdf", "Sheet.PDF", "out/a.Pdf", ".pdf", "A\xC3\xABl.pDf"})
        EXPECT_TRUE(names_pdf(pdf)) << pdf;
    for (const char* text : {"", "pdf", "x.pdf.txt", "x.pdff", "x_pdf", "x.pd", "x.pdf/"}) {
        EXPECT_FALSE(names_pdf(text)) << text;
    }
}

TEST(CommandLine, RefusesTheFirstWrongArgumentInOneLine) {
    struct Case {
        std::vector<const char*> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-x"}, refused("unknown option '-x'")},
        {{"-Px", "-y"}, refused("unknown option '-y'")},
        {{"-Vx"}, ""},  // the version is answered
        {{"-ax"}, refused("unknown option '-a'")},
        {{"-\xC3\xA9"}, refused("unknown option '-\xC3\xA9'")},  // a whole character
        {{"--helpme"}, refused("unknown option '--helpme'")},
        {{"---help"}, refused("unknown option '---help'")},
        {{"--help=yes"}, refused("option '--help' takes no value")},
        {{"--vers="}, refused("option '--version' takes no value")},
        {{"foo"}, refused("unexpected argument 'foo'")},
        {{"-"}, refused("unexpected argument '-'")},
        {{""}, refused("unexpected argument ''")},
        {{"--", "--help"}, refused("unexpected argument '--help'")},
        {{"foo", "bar"}, refused("unexpected argument 'foo'")},
        {{"--printer"}, refused("option '--printer' needs a printer's name")},
        {{"--pri="}, refused("option '--printer' needs a printer's name")},
        {{"-P"}, refused("option '-P' needs a printer's name")},
        {{"-P", ""}, refused("option '-P' needs a printer's name")},
        {{"--output"}, refused("option '--output' needs a file name")},
        {{"-o", ""}, refused("option '-o' needs a file name")},
        {{"-P", "office", "-o", "x"}, refused("--printer and --output do not go together")},
        {{"-o", "x", "--printer=office"}, refused("--printer and --output do not go together")},
        {{"-P", "office", "foo"}, refused("unexpected argument 'foo'")},
        // What comes from outside never reaches the terminal as control bytes.
        {{"-\x1b[2J"}, refused("unknown option '-^['")},
        {{"--\x1b[2J"}, refused("unknown option '--^[[2J'")},
        {{"a\nb"}, refused("unexpected argument 'a^Jb'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const Invocation got = read(c.args);
        EXPECT_EQ(got.action, c.message.empty() ? Invocation::Action::Version : Invocation::Action::Refuse);
        EXPECT_EQ(got.message, c.message);
        EXPECT_EQ(got.printer, "");
        EXPECT_EQ(got.output, "");
    }
}

TEST(CommandLine, TheAnswerIsTheTextOnStandardOutputOrTheRefusalOnStandardError) {
    struct Case {
        const char* what;
        Invocation invocation;
        bool out_takes_it;
        RunEnd end;
        std::string out, err;
    };
    Invocation help;
    help.action = Invocation::Action::Help;
    Invocation version;
    version.action = Invocation::Action::Version;
    Invocation refusal;
    refusal.action = Invocation::Action::Refuse;
    refusal.message = "quorrinth: unknown option '-x'; try 'quorrinth --help'";
    const Case cases[] = {
        {"help", help, true, RunEnd::finished(), "the usage", ""},
        {"version", version, true, RunEnd::finished(), version_text(), ""},
        {"a refusal", refusal, true, RunEnd::wrong_command_line(), "", refusal.message + "|"},
        {"standard output full", help, false, RunEnd::failure(), "",
         "quorrinth: standard output could not be written|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out, err;
        const RunEnd end = answer_command_line(
            c.invocation, "the usage",
            [&](std::string_view text) {
                if (c.out_takes_it) out += text;
                return c.out_takes_it;
            },
            [&](std::string_view line) { err += std::string(line) + "|"; });
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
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
