// The Windows system calls under SystemFileMaker, for sheets.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet_file.hpp"
#include "sheet/system_file_maker.hpp"

namespace quorrinth {

class WindowsFileMaker final : public SystemFileMaker {
public:
    WindowsFileMaker() : SystemFileMaker("\\/:") {}
    std::string full_path(const std::string& path) const override;

private:
    Wrote write_new(const std::string& path, std::string_view bytes, bool sync, const std::string& like,
                    std::string& error) override;
    void remove(const std::string& path) override;
    bool replaced_file(const std::string& path, std::string& file, std::string& error) override;
    bool move_over(const std::string& from, const std::string& to, std::string& error) override;
    unsigned long process_id() const override;
};

/// Returns where sheets are kept, in order: the current folder, the user's
/// folder (USERPROFILE), the temporary folder; with Windows' separator, and
/// with its device names avoided.
SheetFolders sheet_folders();

}  // namespace quorrinth
