// New files on Windows, for sheets kept instead of printed.
#pragma once

#include <string>
#include <vector>

#include "console/sheet_file.hpp"

namespace quorrinth {

class WindowsFileMaker final : public FileMaker {
public:
    Made make(const std::string& path, std::string_view bytes, std::string& reason) override;
};

// Where sheets are kept, in order: the current folder, the user's own
// folder, the temporary folder.
std::vector<std::string> sheet_folders();

}  // namespace quorrinth
