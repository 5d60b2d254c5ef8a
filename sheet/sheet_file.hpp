// Where a sheet goes when no printer takes it: a new file named after the
// character, in the first folder that takes it. Every host keeps sheets
// this way; only writing the file is the host's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/printer_device.hpp"

namespace quorrinth {

/// Returns the file name (NAME.txt) for a sheet of the character `name`
/// (UTF-8). ASCII letters, digits, '-' and '_' stay, other ASCII becomes
/// '_'; characters beyond ASCII stay, but for C1 controls, line and
/// paragraph separators and the marks that change the direction or the
/// visibility of text around them, which become '_' as a stray byte does.
/// It never starts with '-' or '.'; `n` above 1 appends "-n". With
/// `device_names_reserved`, a name that a system keeps for a device (CON,
/// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, and COM or LPT with a superscript
/// 1, 2 or 3, whatever the extension) gets a leading '_'.
std::string sheet_file_name(std::string_view name, int n, bool device_names_reserved = false);

// The host's files, as keeping a sheet needs them.
class FileMaker {
public:
    enum class Made { Yes, Taken, Failed };
    virtual ~FileMaker() = default;
    /// Creates the file `path` holding `bytes`, never over an existing file
    /// and never through a link. Returns Taken when the name is in use,
    /// Failed with `reason` on any other error; a file not written whole is
    /// removed.
    virtual Made make(const std::string& path, std::string_view bytes, std::string& reason) = 0;
    /// Replaces the file `path` with `bytes`, whole or not at all: writes a
    /// new file beside it that then takes its place, so that a file that
    /// was there stays as it was when the writing fails (a full disk, the
    /// program ended). Returns false with `reason` on failure, leaving no
    /// new file.
    virtual bool replace(const std::string& path, std::string_view bytes, std::string& reason) = 0;
    /// Returns the full path of `path`, for the line that says where a
    /// sheet went; `path` itself where the host cannot tell.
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

/// Makes a new file holding `bytes` in the first folder of `where` that
/// takes one, trying the names of sheet_file_name from 1 on in each.
KeptSheet keep_sheet(FileMaker& files, const SheetFolders& where, std::string_view name, std::string_view bytes);

/// Returns the line for stderr that says the sheet is in the file `path`,
/// made visible.
std::string saved_report(std::string_view path);

/// Keeps a sheet that no printer took (`reason` says why) with keep_sheet.
/// Returns it as kept (where, for the screen, and by its full path for
/// stderr) or, when no folder took it, as lost, with the sheet itself for
/// stderr. Every outside text in it is made visible.
PrintOutcome keep_unprinted(FileMaker& files, const SheetFolders& where, std::string_view name, std::string_view sheet,
                            std::string_view reason);

}  // namespace quorrinth
