// The command line: where the sheet goes (a printer by name, or a file),
// and --help and --version, read as GNU programs read theirs; and how a
// command line that asks for no run is answered, the same on every host.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/run_end.hpp"

namespace quorrinth {

// What the command line asks for.
struct Invocation {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    // For Refuse: the one line for standard error, without its line end.
    std::string message;
    // For Run: the printer that gets the sheet, by its name (empty: the
    // default one)...
    std::string printer;
    // ...or the file the sheet is written into instead of being printed
    // (empty: none). Never both.
    std::string output;
};

// Whether the file of --output is to hold the sheet as a PDF: its name
// ends in ".pdf", in any case.
bool names_pdf(std::string_view file);

// Reads the arguments after the program's name, GNU-style: every one is
// read; -P NAME, -PNAME, --printer NAME and --printer=NAME; -o FILE,
// -oFILE, --output FILE and --output=FILE; -h and --help, -V and
// --version; short options may be joined (-hV), long ones shortened as
// long as they stay unambiguous (--he, --pr); "--" ends the options, and
// an option's value is the next argument whatever it holds. --help or
// --version (the first of them) is answered whatever else stands beside
// it; otherwise the first wrong argument, an empty or missing value, or
// both a printer and a file, is refused. With `slash_help`, "/?" and "-?"
// ask for the help too, as Windows programs take them. A refusal ends
// with a hint to try `started_as` --help, the program named as the user
// starts it.
Invocation read_command_line(int argc, const char* const* argv, bool slash_help = false,
                             std::string_view started_as = "quorrinth");

// Answers a command line whose action is not Run, with no run: the help
// (the host's `usage`) or the version through `write_out`, which returns
// false when standard output did not take it all, or the refusal through
// `error_line` (which ends the line). Returns how the answer ended: a
// refusal ends as a wrong command line, a help or version that standard
// output did not take as a failure.
RunEnd answer_command_line(const Invocation& invocation, std::string_view usage,
                           const std::function<bool(std::string_view)>& write_out,
                           const std::function<void(std::string_view)>& error_line);

// What every host's --help says of the run and its keys (the keys that
// end or stop a run are the host's own).
extern const char* const kUsageOfTheRun;

// What every host's --help says of the options, ending with a blank line:
// `printer` is what the host does with --printer's NAME, and `help` the
// ways it is asked for its help.
std::string usage_options(std::string_view printer, std::string_view help = "-h, --help");

// The text of --version: the program's name and version, then its
// copyright and licence.
std::string version_text();

}  // namespace quorrinth
