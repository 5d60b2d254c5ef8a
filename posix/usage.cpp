#include "posix/usage.hpp"

#include "generator/command_line.hpp"

namespace quorrinth {

std::string usage() {
    return std::string(
               "Usage: quorrinth [--help | --version]\n"
               "Generate one random character for a fantasy role-playing game at the\n"
               "terminal, and print its character sheet.\n"
               "\n") +
           kUsageOfTheRun +
           "  anywhere         Ctrl-C ends the run, Ctrl-Z suspends it\n"
           "\n"
           "The sheet goes as one plain-text job to the print spool's default\n"
           "destination through lp. When the spool does not take it, it is kept in a new\n"
           "file named after the character (Ael.txt, Ael-2.txt, ...) in the current\n"
           "folder, else in HOME, else in TMPDIR (or /tmp), else on standard error.\n"
           "\n"
           "Environment:\n"
           "  TERM                   the terminal (at least 80x24, with colours; not dumb)\n"
           "  PRINTER, LPDEST        the print destination, read by lp\n"
           "  CUPS_SERVER            the print server, read by lp\n"
           "  HOME, TMPDIR           folders that keep the sheet when it cannot print\n"
           "\n" +
           kUsageOptions +
           "Exit status: 0 made and printed or saved; 1 the character or its sheet\n"
           "could not be finished; 2 a wrong command line.\n";
}

}  // namespace quorrinth
