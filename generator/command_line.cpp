#include "generator/command_line.hpp"

#include <string_view>

#include "console/visible.hpp"

#ifndef QUORRINTH_VERSION
#define QUORRINTH_VERSION "unknown"
#endif

namespace quorrinth {

namespace {

struct LongOption {
    std::string_view name;
    Invocation::Action action;
};
constexpr LongOption kLongOptions[] = {
    {"help", Invocation::Action::Help},
    {"version", Invocation::Action::Version},
};

Invocation refuse(std::string_view what, std::string_view argument) {
    Invocation refused;
    refused.action = Invocation::Action::Refuse;
    // The argument comes from outside: its control characters are shown,
    // never sent to the terminal.
    refused.message = "quorrinth: " + std::string(what) + " '" + visible(argument) + "'; try 'quorrinth --help'";
    return refused;
}

// The action of "--NAME", or Run when NAME is no option (or an ambiguous
// prefix of several).
Invocation::Action long_option(std::string_view name) {
    Invocation::Action found = Invocation::Action::Run;
    int matches = 0;
    for (const LongOption& option : kLongOptions) {
        if (option.name == name) return option.action;
        if (!name.empty() && option.name.substr(0, name.size()) == name) {
            found = option.action;
            ++matches;
        }
    }
    return matches == 1 ? found : Invocation::Action::Run;
}

}  // namespace

Invocation read_command_line(int argc, const char* const* argv) {
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            return refuse("unexpected argument", argument);
        }
        if (argument[1] != '-') return refuse("unknown option", argument);
        const Invocation::Action action = long_option(argument.substr(2));
        if (action == Invocation::Action::Run) return refuse("unknown option", argument);
        Invocation chosen;
        chosen.action = action;
        return chosen;  // what follows is not looked at
    }
    return {};
}

const char* const kUsageOfTheRun =
    "Type the name, roll the ability scores until a roll pleases, then pick the\n"
    "race, the campaign world, the subrace and a class the scores allow; the rest\n"
    "is drawn at random and the sheet goes to the printer.\n"
    "\n"
    "Keys:\n"
    "  title screen     any key (a printable one, not a space, starts the name)\n"
    "  name             one word; Backspace takes back; Enter, space or Tab ends it\n"
    "  ability scores   y keeps the roll, any other key rolls again\n"
    "  menus            the digit of a line; a class must be shown in red\n";

const char* const kUsageOptions =
    "Options:\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and licence and exit\n"
    "\n";

std::string version_text() {
    return "quorrinth " QUORRINTH_VERSION
           "\n"
           "Copyright (c) 2026 The Quorrinth developers\n"
           "Free software under the MIT licence; there is NO WARRANTY.\n";
}

}  // namespace quorrinth
