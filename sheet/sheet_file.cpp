#include "sheet/sheet_file.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

#include "console/utf8.hpp"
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
    if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
    // A digit from 1 to 9, or Windows' superscript one, two or three.
    const std::string_view number = std::string_view(upper).substr(3);
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// The characters beyond ASCII that a file name does not keep: the ones a
// listing would not show as themselves, or that would change how the
// names around them show.
struct Range {
    char32_t first, last;
};
constexpr Range kNotInNames[] = {
    {0x0080, 0x009F},  // C1 controls
    {0x061C, 0x061C},  // the Arabic letter mark, which sets a direction
    {0x200B, 0x200F},  // zero-width spaces and joiners, left-to-right and right-to-left marks
    {0x2028, 0x2029},  // line and paragraph separators
    {0x202A, 0x202E},  // direction embeddings and overrides
    {0x2060, 0x2064},  // the word joiner and the invisible operators
    {0x2066, 0x2069},  // direction isolates
    {0xFEFF, 0xFEFF},  // the zero-width no-break space (a byte order mark)
};

bool kept_beyond_ascii(char32_t ch) {
    return std::none_of(std::begin(kNotInNames), std::end(kNotInNames),
                        [ch](const Range& r) { return ch >= r.first && ch <= r.last; });
}

bool kept_in_ascii(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
}

}  // namespace

std::string sheet_file_name(std::string_view name, int n, bool device_names_reserved) {
    std::string base;
    for (std::size_t at = 0; at < name.size();) {
        std::size_t length = 1;
        const char32_t ch = decode_utf8(name.substr(at), length);
        const std::string_view bytes = name.substr(at, length);
        at += length;
        if (ch < 0x80) {
            base += kept_in_ascii(bytes[0]) ? bytes[0] : '_';
        } else {
            // A stray byte decodes as U+FFFD of length 1.
            const bool character = length > 1;
            base += character && kept_beyond_ascii(ch) ? std::string(bytes) : std::string("_");
        }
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

KeptSheet keep_sheet(FileMaker& files, const SheetFolders& where, std::string_view name, std::string_view bytes) {
    KeptSheet kept;
    for (const std::string& folder : where.folders) {
        std::string reason = "no free file name in " + (folder.empty() ? std::string("the current folder") : folder);
        for (int n = 1; n <= kMostNames; ++n) {
            const std::string file = sheet_file_name(name, n, where.device_names_reserved);
            std::string path = folder.empty() ? file : folder;
            if (!folder.empty()) {
                if (folder.back() != where.separator) path += where.separator;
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

std::string saved_report(std::string_view path) { return "quorrinth: the sheet was saved in " + visible(path); }

namespace {

// The outcome of a sheet kept in `kept.path` (named by `full_path` for
// stderr) or, when no folder took it, lost with the sheet itself.
PrintOutcome unprinted(const KeptSheet& kept, std::string_view reason, std::string_view sheet,
                       std::string_view full_path) {
    const std::string why = " (" + visible(reason) + ")";
    if (kept.kept()) {
        return PrintOutcome::kept("Sheet saved in " + visible(kept.path) + why,
                                  saved_report(full_path.empty() ? kept.path : full_path) + why);
    }
    // The sheet itself, where the user can still copy it from.
    return PrintOutcome::lost(
        "The sheet could not be printed or saved: it is on standard error.",
        "quorrinth: the sheet could not be printed" + why + " or saved (" + visible(kept.reason) + "); here it is:",
        visible(sheet, true));
}

}  // namespace

PrintOutcome keep_unprinted(FileMaker& files, const SheetFolders& where, std::string_view name, std::string_view sheet,
                            std::string_view reason) {
    const KeptSheet kept = keep_sheet(files, where, name, sheet);
    return unprinted(kept, reason, sheet, kept.kept() ? files.full_path(kept.path) : std::string());
}

}  // namespace quorrinth
