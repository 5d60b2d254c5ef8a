#include "run/command_line.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "console/utf8.hpp"
#include "console/visible.hpp"

#ifndef QUORRINTH_VERSION
#define QUORRINTH_VERSION "unknown"
#endif

namespace quorrinth {

namespace {

enum class Option { Help, Version, Printer, Output };

struct OptionRow {
    std::string_view long_name;
    char short_name;
    Option option;
    const char* value;  // what its value is, for a refusal; nullptr for an option without one
};
constexpr OptionRow kOptions[] = {
    {"help", 'h', Option::Help, nullptr},
    {"version", 'V', Option::Version, nullptr},
    {"printer", 'P', Option::Printer, "a printer's name"},
    {"output", 'o', Option::Output, "a file name"},
};

// Returns the row of "--NAME": NAME exactly, or the one option that NAME
// is a prefix of; nullptr for none, and for an ambiguous prefix.
const OptionRow* long_option(std::string_view name) {
    const OptionRow* found = nullptr;
    int matches = 0;
    for (const OptionRow& row : kOptions) {
        if (row.long_name == name) return &row;
        if (!name.empty() && row.long_name.starts_with(name)) {
            found = &row;
            ++matches;
        }
    }
    return matches == 1 ? found : nullptr;
}

const OptionRow* short_option(char name) {
    for (const OptionRow& row : kOptions) {
        if (row.short_name == name) return &row;
    }
    return nullptr;
}

// The arguments as they are read: what they ask for so far, and the first
// thing wrong with them.
class Reading {
public:
    explicit Reading(std::string_view started_as) : started_as_(started_as) {}

    // An option and its value (empty for one without); `spelt` is how the
    // user named it, for a refusal.
    void take(const OptionRow& row, std::string_view value, const std::string& spelt) {
        switch (row.option) {
        case Option::Help: answer(Invocation::Action::Help); return;
        case Option::Version: answer(Invocation::Action::Version); return;
        case Option::Printer:
        case Option::Output: break;
        }
        if (value.empty()) {
            refuse("option '" + visible(spelt) + "' needs " + row.value);
            return;
        }
        const bool printer = row.option == Option::Printer;
        if (!(printer ? run_.output : run_.printer).empty()) {
            refuse("--printer and --output do not go together");
            return;
        }
        (printer ? run_.printer : run_.output) = value;
    }
    void answer(Invocation::Action action) {
        if (!answer_) answer_ = action;  // the first one asked
    }
    // The argument comes from outside: its control characters are made
    // visible, never sent to the terminal.
    void refuse(std::string_view what, std::string_view argument) {
        refuse(std::string(what) + " '" + visible(argument) + "'");
    }
    void refuse(const std::string& what) {
        if (refusal_.empty()) refusal_ = "quorrinth: " + what + "; try '" + started_as_ + " --help'";
    }

    Invocation result() const {
        Invocation got = run_;
        if (answer_) {
            got = {};
            got.action = *answer_;
        } else if (!refusal_.empty()) {
            got = {};
            got.action = Invocation::Action::Refuse;
            got.message = refusal_;
        }
        return got;
    }

private:
    std::string started_as_;
    Invocation run_;
    std::optional<Invocation::Action> answer_;
    std::string refusal_;
};

}  // namespace

Invocation read_command_line(int argc, const char* const* argv, bool slash_help, std::string_view started_as) {
    Reading reading(started_as);
    const auto argument_at = [&](int i) { return std::string_view(i < argc && argv[i] != nullptr ? argv[i] : ""); };
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argument_at(i);
        // The value of an option that is not in its own argument: the next
        // one, whatever it holds; none at the end.
        const auto next_value = [&]() { return ++i < argc ? argument_at(i) : std::string_view(); };
        if (!options_ended && slash_help && (argument == "/?" || argument == "-?")) {
            reading.answer(Invocation::Action::Help);
            continue;
        }
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            reading.refuse("unexpected argument", argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        if (argument[1] == '-') {
            const std::size_t equals = argument.find('=');
            const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
            const OptionRow* row = long_option(name);
            if (row == nullptr) {
                reading.refuse("unknown option", argument);
                continue;
            }
            std::string spelt = "--";
            spelt += row->long_name;
            if (row->value == nullptr && equals != std::string_view::npos) {
                reading.refuse("option '" + spelt + "' takes no value");
            } else if (row->value == nullptr) {
                reading.take(*row, {}, spelt);
            } else {
                reading.take(*row, equals != std::string_view::npos ? argument.substr(equals + 1) : next_value(),
                             spelt);
            }
            continue;
        }
        // Short options, one letter each, joined or not; one with a value
        // takes the rest of the argument, or the next argument.
        for (std::size_t at = 1; at < argument.size();) {
            const OptionRow* row = short_option(argument[at]);
            if (row == nullptr) {
                std::size_t length = 1;
                (void)decode_utf8(argument.substr(at), length);
                std::string option = "-";
                option += argument.substr(at, length);
                reading.refuse("unknown option", option);
                break;
            }
            const std::string spelt = {'-', row->short_name};
            if (row->value == nullptr) {
                reading.take(*row, {}, spelt);
                ++at;
                continue;
            }
            reading.take(*row, at + 1 < argument.size() ? argument.substr(at + 1) : next_value(), spelt);
            break;
        }
    }
    return reading.result();
}

bool names_pdf(std::string_view file) {
    constexpr std::string_view kPdf = ".pdf";
    if (file.size() < kPdf.size()) return false;
    const std::string_view end = file.substr(file.size() - kPdf.size());
    return std::equal(end.begin(), end.end(), kPdf.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

RunEnd answer_command_line(const Invocation& invocation, std::string_view usage,
                           const std::function<bool(std::string_view)>& write_out,
                           const std::function<void(std::string_view)>& error_line) {
    if (invocation.action == Invocation::Action::Refuse) {
        error_line(invocation.message);
        return RunEnd::wrong_command_line();
    }
    const std::string version = invocation.action == Invocation::Action::Version ? version_text() : std::string();
    if (!write_out(version.empty() ? usage : std::string_view(version))) {
        error_line("quorrinth: standard output could not be written");
        return RunEnd::failure();
    }
    return RunEnd::finished();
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

std::string usage_options(std::string_view printer, std::string_view help) {
    // The descriptions start in one column, 25.
    std::string help_column(help);
    help_column.resize(std::max<std::size_t>(help_column.size() + 1, 23), ' ');
    return "Options:\n"
           "  -P, --printer=NAME     " +
           std::string(printer) +
           "\n"
           "  -o, --output=FILE      write the sheet into FILE instead of printing it;\n"
           "                         FILE is replaced whole, or left as it was\n"
           "  " +
           help_column +
           "show this help and exit\n"
           "  -V, --version          show the version and licence and exit\n"
           "\n";
}

std::string version_text() {
    return "quorrinth " QUORRINTH_VERSION
           "\n"
           "Copyright (c) 2026 The Quorrinth developers\n"
           "Free software under the MIT licence; there is NO WARRANTY.\n";
}

}  // namespace quorrinth
