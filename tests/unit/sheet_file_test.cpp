#include "sheet/sheet_file.hpp"

#include <gtest/gtest.h>

#include <map>

#include "sheet/file_device.hpp"

namespace quorrinth {

TEST(SheetFileName, SafeNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Bob", "Bob.txt"},
        {"../../etc/passwd", "______etc_passwd.txt"},
        {"-rf", "_-rf.txt"},
        {".hidden", "_hidden.txt"},
        {"a/b", "a_b.txt"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i.txt"},
        {"Mary-Jo_2", "Mary-Jo_2.txt"},
        {"$(rm)", "__rm_.txt"},
        {"CON", "CON.txt"},
        {"", "_.txt"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(sheet_file_name(name, 1), file) << name;
    EXPECT_EQ(sheet_file_name("Bob", 2), "Bob-2.txt");
}

// Letters, and any other character beyond ASCII that shows as itself,
// stay; what would not show, or would turn the names around it, and each
// byte that is no character, become '_'.
TEST(SheetFileName, KeepsTheNamesCharactersBeyondAscii) {
    struct Case {
        const char* what;
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"Aël", "A\xC3\xABl", "A\xC3\xABl.txt"},
        {"Zoë", "Zo\xC3\xAB", "Zo\xC3\xAB.txt"},
        {"Æsa★", "\xC3\x86sa\xE2\x98\x85", "\xC3\x86sa\xE2\x98\x85.txt"},
        {"Ли李", "\xD0\x9B\xD0\xB8\xE6\x9D\x8E", "\xD0\x9B\xD0\xB8\xE6\x9D\x8E.txt"},
        {"a dragon, four bytes", "\xF0\x9F\x90\x89", "\xF0\x9F\x90\x89.txt"},
        {"a combining diaeresis", "e\xCC\x88", "e\xCC\x88.txt"},
        {"a leading letter, not a dash", "\xC3\xA9-x", "\xC3\xA9-x.txt"},
        {"a no-break space", "n\xC2\xA0o", "n\xC2\xA0o.txt"},
        {"U+FFFD typed as such", "\xEF\xBF\xBD", "\xEF\xBF\xBD.txt"},
        {"C1: next line", "n\xC2\x85o", "n_o.txt"},
        {"C1: control sequence introducer", "n\xC2\x9Bo", "n_o.txt"},
        {"line and paragraph separators", "n\xE2\x80\xA8o\xE2\x80\xA9", "n_o_.txt"},
        {"zero-width space, right-to-left mark", "n\xE2\x80\x8Bo\xE2\x80\x8F", "n_o_.txt"},
        {"right-to-left override", "\xE2\x80\xAEtxt.exe", "_txt_exe.txt"},
        {"an isolate and its end", "n\xE2\x81\xA6o\xE2\x81\xA9", "n_o_.txt"},
        {"a byte order mark", "\xEF\xBB\xBFZoe", "_Zoe.txt"},
        {"Arabic letter mark, word joiner", "n\xD8\x9Co\xE2\x81\xA0", "n_o_.txt"},
        {"no character", "A\xFFl", "A_l.txt"},
        {"a character cut short", "A\xC3", "A_.txt"},
        {"two cut short: a '_' a byte", "A\xE2\x82\xF0\x9F", "A____.txt"},
        {"an overlong '/'", "\xC0\xAF", "__.txt"},
        {"a surrogate", "\xED\xA0\x80", "___.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sheet_file_name(c.name, 1), c.file);
        EXPECT_EQ(sheet_file_name(c.name, 1, true), c.file);
    }
}

TEST(SheetFileName, DeviceNamesGetALeadingUnderscoreWhereReserved) {
    const std::pair<const char*, const char*> cases[] = {
        {"CON", "_CON.txt"},
        {"con", "_con.txt"},
        {"Prn", "_Prn.txt"},
        {"AUX", "_AUX.txt"},
        {"NUL", "_NUL.txt"},
        {"COM1", "_COM1.txt"},
        {"lpt9", "_lpt9.txt"},
        {"COM\xC2\xB9", "_COM\xC2\xB9.txt"},  // a superscript one: Windows keeps it too
        {"lpt\xC2\xB3", "_lpt\xC2\xB3.txt"},
        {"COM\xC2\xB4", "COM\xC2\xB4.txt"},  // an acute accent is no digit
        {"COM0", "COM0.txt"},
        {"LPT10", "LPT10.txt"},
        {"CONAN", "CONAN.txt"},
        {"NUL.x", "NUL_x.txt"},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sheet_file_name(name, 1, true), file);
    }
    EXPECT_EQ(sheet_file_name("CON", 2, true), "CON-2.txt");
}

namespace {

// Folders in memory: a name in `taken` exists, a folder in `broken` takes
// nothing, a file in `full` takes no byte.
class MemoryFiles final : public FileMaker {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> broken;
    std::string full;
    Made make(const std::string& path, std::string_view bytes, std::string& reason) override {
        for (const std::string& b : broken) {
            if (path.starts_with(b)) {
                reason = "cannot create " + path + ": Read-only file system";
                return Made::Failed;
            }
        }
        if (files.count(path) != 0) return Made::Taken;
        files[path] = std::string(bytes);
        return Made::Yes;
    }
    bool replace(const std::string& path, std::string_view bytes, std::string& reason) override {
        if (path == full) {
            reason = "cannot write " + path + ": No space left on device";
            return false;
        }
        files[path] = std::string(bytes);
        return true;
    }
    std::string full_path(const std::string& path) const override { return "/here/" + path; }
};

}  // namespace

TEST(KeepSheet, TakesTheFirstFreeNameInTheFirstFolderThatTakesIt) {
    MemoryFiles m;
    m.files["Bob.txt"] = "old";
    EXPECT_EQ(keep_sheet(m, {{"", "/home/u"}}, "Bob", "sheet").path, "Bob-2.txt");
    m.broken = {"Bob"};  // the current folder takes nothing
    EXPECT_EQ(keep_sheet(m, {{"", "/home/u/", "/tmp"}}, "Bob", "sheet").path, "/home/u/Bob.txt");
    EXPECT_EQ(keep_sheet(m, {{"C:\\Users\\u"}, '\\', true}, "con", "sheet").path, "C:\\Users\\u\\_con.txt");
    m.broken = {"Bob", "/home", "/tmp"};
    const KeptSheet none = keep_sheet(m, {{"", "/home/u", "/tmp"}}, "Bob", "sheet");
    EXPECT_FALSE(none.kept());
    EXPECT_EQ(none.reason,
              "cannot create Bob.txt: Read-only file system; cannot create /home/u/Bob.txt: Read-only "
              "file system; cannot create /tmp/Bob.txt: Read-only file system");
}

// The file the user named gets the sheet's bytes and nothing is shown; a
// file that cannot be written leaves the sheet in a file of its own, the
// reason said.
TEST(FileDevice, WritesTheNamedFileOrKeepsTheSheetAsAnUnprintedOne) {
    MemoryFiles m;
    const std::string sheet = "NAME:        Bob\r\n\x1b\r\n";
    FileDevice device(m, "out/sheet.txt", {{""}});
    PrintOutcome out = device.print("Bob", sheet);
    EXPECT_EQ(out.fate(), PrintOutcome::Fate::printed) << "where it was sent";
    EXPECT_EQ(out.notice(), "");
    EXPECT_EQ(out.report(), "quorrinth: the sheet was saved in /here/out/sheet.txt");
    EXPECT_EQ(m.files["out/sheet.txt"], sheet);
    EXPECT_EQ(m.files.count("Bob.txt"), 0u);

    m.full = "out/sheet.txt";
    out = device.print("Bob", "second");
    EXPECT_EQ(out.fate(), PrintOutcome::Fate::kept);
    const std::string why = " (cannot write out/sheet.txt: No space left on device)";
    EXPECT_EQ(out.notice(), "Sheet saved in Bob.txt" + why);
    EXPECT_EQ(out.report(), "quorrinth: the sheet was saved in /here/Bob.txt" + why);
    EXPECT_EQ(m.files["out/sheet.txt"], sheet) << "as it was";
    EXPECT_EQ(m.files["Bob.txt"], "second");

    FileDevice odd(m, "a\x1b[2J.txt", {{""}});
    EXPECT_EQ(odd.print("Bob", sheet).report(), "quorrinth: the sheet was saved in /here/a^[[2J.txt");
}

}  // namespace quorrinth
