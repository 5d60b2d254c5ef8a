// Files on a Unix machine, for sheets: new ones for sheets kept instead of
// printed, and the one the user named, written whole.
#pragma once

#include "sheet/sheet_file.hpp"

namespace quorrinth {

class PosixFileMaker final : public FileMaker {
public:
    Made make(const std::string& path, std::string_view bytes, std::string& reason) override;
    bool replace(const std::string& path, std::string_view bytes, std::string& reason) override;
    // Relative to the current folder, which is read.
    std::string full_path(const std::string& path) const override;
};

// Where a sheet that no printer took is kept, in this order: the current
// folder, HOME, TMPDIR (or /tmp).
SheetFolders sheet_folders();

}  // namespace quorrinth
