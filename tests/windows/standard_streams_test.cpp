#include "windows/standard_streams.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/windows/scripted_console.hpp"

namespace quorrinth {

namespace {

// Standard output and standard error in pipes.
ConsoleSetup in_pipes() {
    ConsoleSetup setup;
    setup.stdout_to_console = false;
    setup.stderr_to_console = false;
    return setup;
}

}  // namespace

TEST(WindowsStreams, ALineFeedGetsTheCarriageReturnItLacks) {
    struct Case {
        const char* text;
        bool after_cr;
        const char* crlf;
    };
    const Case cases[] = {
        {"one\n", false, "one\r\n"},
        {"\n\n", false, "\r\n\r\n"},
        {"a\r\nb\n", false, "a\r\nb\r\n"},  // a line end that has one keeps it
        {"\n", true, "\n"},                 // its return came at the end of the text before
        {"a\rb\n", false, "a\rb\r\n"},
        {"none", false, "none"},
        {"", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(with_crlf(c.text, c.after_cr), c.crlf) << c.text;
}

// Standard output in a file or a pipe: every line ends in CR LF, also when
// a return and its line feed come in two writes.
TEST(WindowsStreams, StandardOutputEndsEveryLineInCrLf) {
    ScriptedConsole console(in_pipes());
    StandardOutput out(console);
    for (const char* text : {" \n\n", "Do you want to keep this score? \n", "a\r", "\nb\r\n"}) out.write(text);
    EXPECT_EQ(console.stdout_bytes(), " \r\n\r\nDo you want to keep this score? \r\na\r\nb\r\n");
    EXPECT_FALSE(out.failed());
    console.fail_stdout();
    out.write("c\n");
    EXPECT_TRUE(out.failed());
}

// A line for standard error in a file or a pipe ends in CR LF, and so does
// every line of a sheet that follows it.
TEST(WindowsStreams, ErrorLinesInAFileEndInCrLf) {
    ScriptedConsole console(in_pipes());
    write_error_line(console, "quorrinth: unknown option '--bogus'; try 'quorrinth --help'");
    write_error_line(console, "quorrinth: the sheet could not be printed; here it is:\nNAME: Bob\r\n\r\nEND\r\n");
    EXPECT_EQ(console.stderr_bytes(),
              "quorrinth: unknown option '--bogus'; try 'quorrinth --help'\r\n"
              "quorrinth: the sheet could not be printed; here it is:\r\nNAME: Bob\r\n\r\nEND\r\n\r\n");
}

// On the console, a line wider than the window is broken between words,
// each piece on a row of its own; a line that fits keeps its spaces; a
// line as wide as the window is followed by no blank row; an empty line
// stays.
TEST(WindowsStreams, OnTheConsoleALongLineBreaksBetweenWords) {
    const std::string saved =
        "quorrinth: the sheet was saved in C:\\Users\\Someone\\Documents\\Character sheets\\Bob.txt (there is "
        "no default printer)";
    ScriptedConsole console;
    write_error_line(console, saved);
    const std::string first = "quorrinth: the sheet was saved in C:\\Users\\Someone\\Documents\\Character";
    const std::string second = "sheets\\Bob.txt (there is no default printer)";
    EXPECT_EQ(console.row(1), first + std::string(80 - first.size(), ' '));
    EXPECT_EQ(console.row(2), second + std::string(80 - second.size(), ' '));
    EXPECT_EQ(console.cursor_at().Y, 2);
    EXPECT_EQ(console.cursor_at().X, 0);

    ScriptedConsole kept;
    const std::string full(80, 'x');
    write_error_line(kept, "NAME:        Bob\n" + full + "\n\nEND");
    EXPECT_EQ(kept.row(1).substr(0, 17), "NAME:        Bob ");
    EXPECT_EQ(kept.row(2), full);
    EXPECT_EQ(kept.row(3), std::string(80, ' '));
    EXPECT_EQ(kept.row(4).substr(0, 4), "END ");
    EXPECT_EQ(kept.cursor_at().Y, 4);
}

}  // namespace quorrinth
