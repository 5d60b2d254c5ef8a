// The Unix system calls under SystemFileMaker, for sheets.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet_file.hpp"
#include "sheet/system_file_maker.hpp"

namespace quorrinth {

class PosixFileMaker final : public SystemFileMaker {
public:
    PosixFileMaker() : SystemFileMaker("/") {}
    /// Returns `path` made absolute against the current folder.
    std::string full_path(const std::string& path) const override;

private:
    Wrote write_new(const std::string& path, std::string_view bytes, bool sync, const std::string& like,
                    std::string& error) override;
    void remove(const std::string& path) override;
    /// Follows a link (the file it names is replaced, not the link); refuses
    /// anything but a plain file (a device, a pipe, a folder).
    bool replaced_file(const std::string& path, std::string& file, std::string& error) override;
    bool move_over(const std::string& from, const std::string& to, std::string& error) override;
    unsigned long process_id() const override;
};

/// Returns where a sheet that no printer took is kept, in this order: the
/// current folder, HOME, TMPDIR (or /tmp).
SheetFolders sheet_folders();

}  // namespace quorrinth
