// Files on Windows, for sheets: new ones for sheets kept instead of
// printed, and the one the user named, written whole.
#pragma once

#include <string>

#include "sheet/sheet_file.hpp"

namespace quorrinth {

class WindowsFileMaker final : public FileMaker {
public:
    Made make(const std::string& path, std::string_view bytes, std::string& reason) override;
    bool replace(const std::string& path, std::string_view bytes, std::string& reason) override;
    std::string full_path(const std::string& path) const override;
};

// Where sheets are kept, in order: the current folder, the user's own
// folder, the temporary folder; with Windows' separator and its device
// names kept clear of.
SheetFolders sheet_folders();

}  // namespace quorrinth
