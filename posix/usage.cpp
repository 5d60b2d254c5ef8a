#include "posix/usage.hpp"

#include "run/command_line.hpp"

namespace quorrinth {

std::string usage() {
    return std::string(
               "Usage: quorrinth [-P NAME | -o FILE]\n"
               "       quorrinth -h | -V\n"
               "Generate one random character for a fantasy role-playing game at the\n"
               "terminal, and print its character sheet.\n"
               "\n") +
           kUsageOfTheRun +
           "  anywhere         Ctrl-C ends the run, Ctrl-Z suspends it\n"
           "\n"
           "The sheet goes as one plain-text job through lp to the print spool's default\n"
           "destination, or with --printer to the queue NAME. With --output it goes into\n"
           "FILE instead and is not printed; a FILE ending in .pdf gets the sheet as a\n"
           "PDF of one page, which the program draws with Pango and cairo (Debian's\n"
           "libpangocairo-1.0-0 package) on A4 or Letter paper as PAPERSIZE or\n"
           "/etc/papersize say (else Letter). When the spool does not take it, no PDF can\n"
           "be made, or FILE cannot be written, it is kept in a new file named after the\n"
           "character (Ael.txt, Ael-2.txt, ...) in the current folder, else in HOME, else\n"
           "in TMPDIR (or /tmp), else on standard error.\n"
           "\n"
           "Environment:\n"
           "  TERM                   the terminal (at least 80x24, with colours; not dumb)\n"
           "  PRINTER, LPDEST        the default destination, read by lp\n"
           "  CUPS_SERVER            the print server, read by lp\n"
           "  PAPERSIZE, PAPERCONF   the paper of a PDF, before /etc/papersize (a4, letter)\n"
           "  HOME, TMPDIR           folders that keep the sheet when it cannot print\n"
           "\n" +
           usage_options("print on the spool's queue NAME (lp -dNAME)") +
           "Exit status: 0 made, and the sheet printed or written into FILE; 1 the\n"
           "character or its sheet could not be finished; 2 a wrong command line; 3 made,\n"
           "but the sheet kept in a new file instead of where it was sent.\n";
}

}  // namespace quorrinth
