#include "windows/usage.hpp"

#include "run/command_line.hpp"

namespace quorrinth {

std::string usage() {
    return std::string(
               "Usage: quorrinth [-P NAME | -o FILE]\n"
               "       quorrinth -h | -V | /? | -?\n"
               "Generate one random character for a fantasy role-playing game in the\n"
               "console window, and print its character sheet.\n"
               "\n") +
           kUsageOfTheRun +
           "  anywhere         Ctrl-C or Ctrl-Break ends the run\n"
           "\n"
           "The window must be at least 80 columns wide and 24 rows high.\n"
           "\n"
           "The sheet goes as one job to the default printer, or with --printer to the\n"
           "printer NAME: drawn as one page, or as plain text to a printer with the\n"
           "Generic / Text Only driver. With --output it goes into FILE instead and is not\n"
           "printed; a FILE ending in .pdf is refused, since here a printer makes PDF\n"
           "files: -P \"Microsoft Print to PDF\". When the sheet cannot be printed, or FILE\n"
           "cannot be written, it is kept in a new file named after the character\n"
           "(Ael.txt, Ael-2.txt, ...) in the current folder, else in the user's folder\n"
           "(USERPROFILE), else in the temporary folder (TMP or TEMP), else on standard\n"
           "error.\n"
           "\n" +
           usage_options("print on the printer NAME, as Windows lists it", "-h, -?, /?, --help") +
           "Exit status: 0 made, and the sheet printed or written into FILE; 1 the\n"
           "character or its sheet could not be finished; 2 a wrong command line; 3 made,\n"
           "but the sheet kept in a new file instead of where it was sent; 0xC000013A\n"
           "Ctrl-C, Ctrl-Break or the closing of the window ended the run.\n";
}

}  // namespace quorrinth
