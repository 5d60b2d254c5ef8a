// The command line: a run takes no arguments, but answers --help and
// --version as any GNU program does, and refuses everything else.
#pragma once

#include <string>

namespace quorrinth {

// What the command line asks for.
struct Invocation {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    // For Refuse: the one line for standard error, without its line end.
    std::string message;
};

// The exit status of a command line that is refused.
inline constexpr int kUsageStatus = 2;

// Reads the arguments after the program's name. Long options may be
// shortened as long as they stay unambiguous (--he, --vers); "--" ends
// the options. The arguments are taken in order: the first that is
// --help or --version is answered, the first that is neither is refused,
// and nothing after either is looked at.
Invocation read_command_line(int argc, const char* const* argv);

// What every host's --help says of the run and its keys (the keys that
// end or stop a run are the host's own).
extern const char* const kUsageOfTheRun;
// What every host's --help says of the options, ending with a blank line.
extern const char* const kUsageOptions;

// The text of --version: the program's name and version, then its
// copyright and licence.
std::string version_text();

}  // namespace quorrinth
