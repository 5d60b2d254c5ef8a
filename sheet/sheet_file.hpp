// Where a sheet goes when no printer takes it: a new file named after the
// character, in the first folder that takes it. Every host keeps sheets
// this way; only writing the file is the host's own.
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

// Writes files on the host, for sheets.
class FileMaker {
public:
    enum class Made { Yes, Taken, Failed };
    virtual ~FileMaker() = default;
    // Makes the new file `path` holding `bytes`, never over a file that
    // exists and never through a link: Taken when the name is in use,
    // Failed with `reason` otherwise. A file that could not be written
    // whole is removed.
    virtual Made make(const std::string& path, std::string_view bytes, std::string& reason) = 0;
    // Writes `bytes` into the file `path`, whole or not at all: into a new
    // file beside it, which then takes its place, so that a file that was
    // there stays as it was when the writing fails (a full disk, the end of
    // the program). False with `reason` when it fails, and no new file is
    // left.
    virtual bool replace(const std::string& path, std::string_view bytes, std::string& reason) = 0;
    // The full path of `path`, for the line that says where a sheet went;
    // `path` itself where the host cannot tell.
    virtual std::string full_path(const std::string& path) const { return path; }
};

// Where a host keeps the sheets that no printer took.
struct SheetFolders {
    std::vector<std::string> folders;    // in order; "" is the current one
    char separator = '/';                // what joins a folder and a file name
    bool device_names_reserved = false;  // as sheet_file_name takes it
};

struct KeptSheet {
    std::string path;    // the file the sheet is in; empty when none took it
    std::string reason;  // why not, when none took it: each folder's reason, joined by "; "
    bool kept() const { return !path.empty(); }
};

// Tries each folder in turn, each with the names of sheet_file_name from
// 1 on.
KeptSheet keep_sheet(FileMaker& files, const SheetFolders& where, std::string_view name, std::string_view bytes);

// The line for standard error that says the sheet is in the file `path`,
// made visible.
std::string saved_report(std::string_view path);

// A sheet that no printer took, `reason` being why: kept by keep_sheet,
// and what a host says of it: where it was kept (on the screen, and by
// its full path for standard error), or, when no folder took it, the
// sheet itself for standard error. Every outside text in it is made
// visible.
PrintOutcome keep_unprinted(FileMaker& files, const SheetFolders& where, std::string_view name, std::string_view sheet,
                            std::string_view reason);

}  // namespace quorrinth
