// Where a sheet goes when no printer takes it: a new file named after the
// character, in the first folder that takes it. Every host keeps sheets
// this way; only making the file is the host's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/printer_device.hpp"

namespace quorrinth {

// The file name for a sheet, from the character's name (UTF-8): ASCII
// letters, digits, '-' and '_' kept and every other ASCII character '_';
// a character beyond ASCII kept as it is, but for the C1 controls, the
// line and paragraph separators and the marks that change the direction
// or the visibility of text around them, which become '_' as each byte
// that is no character does. Never starting with '-' or '.'; `n` above 1
// adds "-n". With `device_names_reserved`, a name that a system keeps for
// its devices (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, and COM and LPT
// with a superscript 1, 2 or 3, whatever follows the dot) gets a leading
// '_'.
std::string sheet_file_name(std::string_view name, int n, bool device_names_reserved = false);

// Makes new files on the host.
class FileMaker {
public:
    enum class Made { Yes, Taken, Failed };
    virtual ~FileMaker() = default;
    // Makes the new file `path` holding `bytes`, never over a file that
    // exists and never through a link: Taken when the name is in use,
    // Failed with `reason` otherwise. A file that could not be written
    // whole is removed.
    virtual Made make(const std::string& path, std::string_view bytes, std::string& reason) = 0;
};

struct KeptSheet {
    std::string path;    // the file the sheet is in; empty when none took it
    std::string reason;  // why not, when none took it: each folder's reason, joined by "; "
    bool kept() const { return !path.empty(); }
};

// Tries each folder in turn ("" is the current one; `separator` joins a
// folder and a name), each with the names of sheet_file_name from 1 on.
KeptSheet keep_sheet(FileMaker& files, const std::vector<std::string>& folders, char separator, std::string_view name,
                     std::string_view bytes, bool device_names_reserved = false);

// What a host says of a sheet that no printer took, `reason` being why:
// where it was kept, or, when no folder took it, the sheet itself for
// standard error. The line for standard error names the file by
// `full_path` when the host gives it. Every outside text in it is made
// visible.
PrintOutcome unprinted(const KeptSheet& kept, std::string_view reason, std::string_view sheet,
                       std::string_view full_path = {});

}  // namespace quorrinth
