// The command line, read as GNU programs read theirs: where the sheet goes
// (a printer by name, or a file), --help and --version; and the answer to
// one that asks for no run, the same on every host.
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
    // For Refuse: the one line for stderr, without its line end.
    std::string message;
    // For Run: the printer that gets the sheet, by its name (empty: the
    // default one)...
    std::string printer;
    // ...or the file the sheet is written into instead of being printed
    // (empty: none). Never both.
    std::string output;
};

/// Whether the file of --output is to hold the sheet as a PDF: its name
/// ends in ".pdf", in any case.
bool names_pdf(std::string_view file);

/// Reads every argument after the program's name as GNU programs do:
/// -P/--printer NAME, -o/--output FILE, -h/--help, -V/--version; short
/// options joined (-hV), long ones shortened while unambiguous (--he), a
/// value joined (-PNAME, --printer=NAME) or in the next argument whatever
/// it holds, "--" ending the options. The first --help or --version is
/// answered whatever stands beside it; otherwise the first wrong argument,
/// missing or empty value, or both a printer and a file is refused, with a
/// hint to try `started_as` --help (the program as the user started it).
/// With `slash_help`, "/?" and "-?" ask for the help too, as on Windows.
Invocation read_command_line(int argc, const char* const* argv, bool slash_help = false,
                             std::string_view started_as = "quorrinth");

/// Answers a command line whose action is not Run: writes the help (the
/// host's `usage`) or the version through `write_out`, which returns false
/// when stdout did not take it all, or the refusal through `error_line`,
/// which ends the line. Returns wrong_command_line for a refusal, failure
/// when stdout did not take the answer, else finished.
RunEnd answer_command_line(const Invocation& invocation, std::string_view usage,
                           const std::function<bool(std::string_view)>& write_out,
                           const std::function<void(std::string_view)>& error_line);

// What every host's --help says of the run and its keys (the keys that
// end or stop a run are the host's own).
extern const char* const kUsageOfTheRun;

/// Returns the options part of every host's --help, ending with a blank
/// line: `printer` says what the host does with --printer's NAME, `help`
/// how its help is asked for.
std::string usage_options(std::string_view printer, std::string_view help = "-h, --help");

/// Returns the text of --version: the program's name and version, then its
/// copyright and licence.
std::string version_text();

}  // namespace quorrinth
