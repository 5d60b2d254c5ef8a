#include "sheet/system_file_maker.hpp"

namespace quorrinth {

namespace {
constexpr int kMostPartNames = 100;  // names tried for the new file of a replace
}

FileMaker::Made SystemFileMaker::make(const std::string& path, std::string_view bytes, std::string& reason) {
    std::string error;
    switch (write_new(path, bytes, false, {}, error)) {
    case Wrote::Yes: return Made::Yes;
    case Wrote::Exists: return Made::Taken;
    case Wrote::NotCreated: reason = "cannot create " + path + ": " + error; return Made::Failed;
    case Wrote::NotWritten: break;
    }
    reason = "cannot write " + path + ": " + error;
    remove(path);  // a half sheet is no sheet
    return Made::Failed;
}

bool SystemFileMaker::replace(const std::string& path, std::string_view bytes, std::string& reason) {
    std::string error;
    std::string file;
    const auto failed = [&] {
        reason = "cannot write " + path + ": " + error;
        return false;
    };
    if (!replaced_file(path, file, error)) return failed();
    const std::size_t cut = file.find_last_of(separators_);
    const std::string folder = cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
    const std::string name = file.substr(folder.size());
    std::string part;
    Wrote wrote = Wrote::Exists;
    for (int n = 0; wrote == Wrote::Exists && n < kMostPartNames; ++n) {
        part = folder;
        part += "." + name + "." + std::to_string(process_id()) + "-" + std::to_string(n) + ".part";
        wrote = write_new(part, bytes, true, file, error);
    }
    if (wrote == Wrote::Exists || wrote == Wrote::NotCreated) return failed();
    if (wrote == Wrote::NotWritten || !move_over(part, file, error)) {
        remove(part);
        return failed();
    }
    return true;
}

}  // namespace quorrinth
