#include "console/sheet_file.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quorrinth {

TEST(SheetFileName, SafeNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Bob", "Bob.txt"},
        {"../../etc/passwd", "______etc_passwd.txt"},
        {"-rf", "_-rf.txt"},
        {".hidden", "_hidden.txt"},
        {"a/b", "a_b.txt"},
        {"Zo\xC3\xAB", "Zo__.txt"},
        {"Mary-Jo_2", "Mary-Jo_2.txt"},
        {"$(rm)", "__rm_.txt"},
        {"CON", "CON.txt"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(sheet_file_name(name, 1), file) << name;
    EXPECT_EQ(sheet_file_name("Bob", 2), "Bob-2.txt");
}

TEST(SheetFileName, DeviceNamesGetALeadingUnderscoreWhereReserved) {
    const std::pair<const char*, const char*> cases[] = {
        {"CON", "_CON.txt"},    {"con", "_con.txt"},    {"Prn", "_Prn.txt"},    {"AUX", "_AUX.txt"},
        {"NUL", "_NUL.txt"},    {"COM1", "_COM1.txt"},  {"lpt9", "_lpt9.txt"},  {"COM0", "COM0.txt"},
        {"LPT10", "LPT10.txt"}, {"CONAN", "CONAN.txt"}, {"NUL.x", "NUL_x.txt"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(sheet_file_name(name, 1, true), file) << name;
    EXPECT_EQ(sheet_file_name("CON", 2, true), "CON-2.txt");
}

namespace {

// Folders in memory: a name in `taken` exists, a folder in `broken` takes nothing.
class MemoryFiles final : public FileMaker {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> broken;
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
};

}  // namespace

TEST(KeepSheet, TakesTheFirstFreeNameInTheFirstFolderThatTakesIt) {
    MemoryFiles m;
    m.files["Bob.txt"] = "old";
    EXPECT_EQ(keep_sheet(m, {"", "/home/u"}, '/', "Bob", "sheet").path, "Bob-2.txt");
    m.broken = {"Bob"};  // the current folder takes nothing
    EXPECT_EQ(keep_sheet(m, {"", "/home/u/", "/tmp"}, '/', "Bob", "sheet").path, "/home/u/Bob.txt");
    m.broken = {"Bob", "/home", "/tmp"};
    const KeptSheet none = keep_sheet(m, {"", "/home/u", "/tmp"}, '/', "Bob", "sheet");
    EXPECT_FALSE(none.kept());
    EXPECT_EQ(none.reason,
              "cannot create Bob.txt: Read-only file system; cannot create /home/u/Bob.txt: Read-only "
              "file system; cannot create /tmp/Bob.txt: Read-only file system");
}

}  // namespace quorrinth
