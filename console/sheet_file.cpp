#include "console/sheet_file.hpp"

#include <array>
#include <cctype>

#include "console/visible.hpp"

namespace quorrinth {

namespace {

constexpr int kMostNames = 1000;  // names tried in one folder

// The names some systems keep for devices, with or without an extension.
bool is_device_name(std::string_view base) {
    std::string upper;
    for (char ch : base.substr(0, base.find('.')))
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view d : kPlain) {
        if (upper == d) return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

}  // namespace

std::string sheet_file_name(std::string_view name, int n, bool device_names_reserved) {
    std::string base;
    for (unsigned char ch : name) {
        const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                          ch == '-' || ch == '_';
        base += kept ? static_cast<char>(ch) : '_';
    }
    if (base.empty() || base[0] == '-') base.insert(base.begin(), '_');
    if (n > 1) {
        base += '-';
        base += std::to_string(n);
    }
    if (device_names_reserved && is_device_name(base)) base.insert(base.begin(), '_');
    base += ".txt";
    return base;
}

KeptSheet keep_sheet(FileMaker& files, const std::vector<std::string>& folders, char separator, std::string_view name,
                     std::string_view bytes, bool device_names_reserved) {
    KeptSheet kept;
    for (const std::string& folder : folders) {
        std::string reason = "no free file name in " + (folder.empty() ? std::string("the current folder") : folder);
        for (int n = 1; n <= kMostNames; ++n) {
            const std::string file = sheet_file_name(name, n, device_names_reserved);
            std::string path = folder.empty() ? file : folder;
            if (!folder.empty()) {
                if (folder.back() != separator) path += separator;
                path += file;
            }
            const FileMaker::Made made = files.make(path, bytes, reason);
            if (made == FileMaker::Made::Yes) {
                kept.path = path;
                kept.reason.clear();
                return kept;
            }
            if (made == FileMaker::Made::Failed) break;
        }
        if (!kept.reason.empty()) kept.reason += "; ";
        kept.reason += reason;
    }
    return kept;
}

PrintOutcome unprinted(const KeptSheet& kept, std::string_view reason, std::string_view sheet,
                       std::string_view full_path) {
    PrintOutcome outcome;
    const std::string why = " (" + visible(reason) + ")";
    if (kept.kept()) {
        outcome.notice = "Sheet saved in " + visible(kept.path) + why;
        outcome.report = "quorrinth: the sheet was saved in " + visible(full_path.empty() ? kept.path : full_path) +
                         why;
    } else {
        // The sheet itself, where the user can still copy it from.
        outcome.ok = false;
        outcome.notice = "The sheet could not be printed or saved: it is on standard error.";
        outcome.error = "quorrinth: the sheet could not be printed" + why + " or saved (" + visible(kept.reason) +
                        "); here it is:";
        outcome.sheet = visible(sheet, true);
    }
    return outcome;
}

}  // namespace quorrinth
