// New files on a Unix machine, for sheets kept instead of printed.
#pragma once

#include "console/sheet_file.hpp"

namespace quorrinth {

class PosixFileMaker final : public FileMaker {
public:
    Made make(const std::string& path, std::string_view bytes, std::string& reason) override;
};

}  // namespace quorrinth
