#include "windows/print_device.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "windows/file_maker.hpp"
#include "windows/system_clock.hpp"

namespace quorrinth {

namespace {

// A print spooler in memory: the default printer and one other, "Label",
// both with the given driver; every job kept with the printer it went to.
class MemorySpooler final : public Spooler {
public:
    std::string printer = "Office";
    std::string driver_name = "Office PDF";
    bool fails = false;
    std::string used;
    std::string raw;
    std::string title;
    std::vector<std::string> rows;

    std::string default_printer(std::string&) override { return printer; }
    std::string driver(const std::string& name, std::string& reason) override {
        if (name != printer && name != "Label") {
            reason = "cannot open the printer " + name + ": The printer name is invalid";
            return {};
        }
        return driver_name;
    }
    bool print_raw(const std::string& p, const std::string& t, const std::string& bytes, std::string& reason) override {
        if (fails) reason = "the job failed: out of paper";
        if (fails) return false;
        used = p;
        title = t;
        raw = bytes;
        return true;
    }
    bool print_page(const std::string& p, const std::string& t, const std::vector<std::string>& r, int,
                    std::string& reason) override {
        if (fails) reason = "the job failed: out of paper";
        if (fails) return false;
        used = p;
        title = t;
        rows = r;
        return true;
    }
};

SheetFolders kept_in(std::vector<std::string> folders) { return {std::move(folders), '\\', true}; }

// A folder of its own under the temporary folder, removed at the end.
struct Folder {
    std::filesystem::path path;
    explicit Folder(const char* name) {
        path = std::filesystem::temp_directory_path() /
               (std::string("quorrinth-") + name + "-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

const std::string kSheet = "Name:         Ael\r\n\r\nRace:         Elf\r\n";

}  // namespace

TEST(WindowsPrinter, TheTextOnlyDriverGetsTheBytesAndAnyOtherDriverAPage) {
    MemorySpooler spooler;
    WindowsFileMaker files;
    WindowsPrinterDevice device(spooler, files, {});
    EXPECT_TRUE(device.print("Ael", kSheet).notice().empty());
    EXPECT_EQ(spooler.used, "Office");
    EXPECT_EQ(spooler.rows, (std::vector<std::string>{"Name:         Ael", "", "Race:         Elf"}));
    EXPECT_EQ(spooler.title, "Ael");
    EXPECT_TRUE(spooler.raw.empty());

    spooler.driver_name = kTextOnlyDriver;
    const std::string bytes = kSheet + "\x80\xFF\x0C";
    EXPECT_TRUE(device.print("Ael", bytes).notice().empty());
    EXPECT_EQ(spooler.raw, bytes);
}

TEST(WindowsPrinter, NoPrinterOrAFailedJobKeepsTheSheetInANewFile) {
    Folder here("here");
    Folder home("home");
    MemorySpooler spooler;
    WindowsFileMaker files;
    WindowsPrinterDevice device(spooler, files, kept_in({here.path.string(), home.path.string()}));

    spooler.printer.clear();
    PrintOutcome out = device.print("Ael", kSheet);
    EXPECT_EQ(out.fate(), PrintOutcome::Fate::kept);
    EXPECT_EQ(out.notice(), "Sheet saved in " + (here.path / "Ael.txt").string() + " (there is no default printer)");
    EXPECT_EQ(here.file("Ael.txt"), kSheet);

    // The next one never goes over the first; a name Windows keeps for a
    // device gets a file of its own.
    spooler.printer = "Office";
    spooler.fails = true;
    out = device.print("Ael", "second");
    EXPECT_EQ(out.notice(), "Sheet saved in " + (here.path / "Ael-2.txt").string() + " (the job failed: out of paper)");
    EXPECT_EQ(here.file("Ael.txt"), kSheet);
    EXPECT_EQ(here.file("Ael-2.txt"), "second");
    device.print("con", kSheet);
    EXPECT_EQ(here.file("_con.txt"), kSheet);

    // A folder that is not there: the next one takes it.
    WindowsPrinterDevice moved(spooler, files, kept_in({(here.path / "gone").string(), home.path.string()}));
    out = moved.print("Ael", kSheet);
    EXPECT_EQ(out.notice(), "Sheet saved in " + (home.path / "Ael.txt").string() + " (the job failed: out of paper)");

    WindowsPrinterDevice nowhere(spooler, files, kept_in({(here.path / "gone").string()}));
    out = nowhere.print("Ael", kSheet);
    EXPECT_EQ(out.fate(), PrintOutcome::Fate::lost);
    EXPECT_EQ(out.notice(), "The sheet could not be printed or saved: it is on standard error.");
    EXPECT_TRUE(
        out.error().starts_with("quorrinth: the sheet could not be printed (the job failed: out of paper) or "
                                "saved (cannot create "))
        << out.error();
    EXPECT_EQ(out.sheet(), kSheet);  // for standard error, after the console is given back
}

// The printer the user named, not the default; one that is not there
// prints nothing, and the sheet is kept with the reason.
TEST(WindowsPrinter, ThePrinterNamedGetsTheJob) {
    Folder here("named");
    MemorySpooler spooler;
    WindowsFileMaker files;
    WindowsPrinterDevice label(spooler, files, kept_in({here.path.string()}), "Label");
    EXPECT_TRUE(label.print("Ael", kSheet).notice().empty());
    EXPECT_EQ(spooler.used, "Label");

    WindowsPrinterDevice none(spooler, files, kept_in({here.path.string()}), "No\x1b[2Jsuch");
    const PrintOutcome out = none.print("Ael", kSheet);
    EXPECT_EQ(out.fate(), PrintOutcome::Fate::kept);
    EXPECT_EQ(out.notice(), "Sheet saved in " + (here.path / "Ael.txt").string() +
                                " (cannot open the printer No^[[2Jsuch: The printer name is invalid)");
    EXPECT_EQ(here.file("Ael.txt"), kSheet);
}

// The file the user named is replaced whole, or left as it was; a name
// beyond ASCII is a name of its own on Windows too (UTF-16 there).
TEST(WindowsFiles, ReplaceWritesTheWholeFileOrLeavesTheOldOne) {
    Folder here("replace");
    WindowsFileMaker files;
    const std::string path = (here.path / "sheet.txt").string();
    std::string reason;
    ASSERT_TRUE(files.replace(path, "old", reason)) << reason;
    ASSERT_TRUE(files.replace(path, kSheet, reason)) << reason;
    EXPECT_EQ(here.file("sheet.txt"), kSheet);
    const std::string folder = (here.path / "folder").string();
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(files.replace(folder, kSheet, reason));
    EXPECT_TRUE(reason.starts_with("cannot write " + folder + ": ")) << reason;
    EXPECT_FALSE(files.replace((here.path / "gone" / "x.txt").string(), kSheet, reason));
    // A file that may not be replaced now (open in a program that shares
    // it for reading alone) keeps what it held.
    const HANDLE open = CreateFileW((here.path / "sheet.txt").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(files.replace(path, "new", reason));
    CloseHandle(open);
    EXPECT_TRUE(reason.starts_with("cannot write " + path + ": ")) << reason;
    EXPECT_EQ(here.file("sheet.txt"), kSheet);
    std::size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(here.path)) left += entry.is_regular_file();
    EXPECT_EQ(left, 1u) << "no part of a file is left";

    EXPECT_EQ(keep_sheet(files, kept_in({here.path.string()}), "Zo\xC3\xAB", kSheet).path,
              here.path.string() + "\\Zo\xC3\xAB.txt");
    const std::filesystem::path wide = here.path / L"Zo\u00EB.txt";  // UTF-16 on the disk
    EXPECT_TRUE(std::filesystem::exists(wide));
    EXPECT_EQ(std::filesystem::file_size(wide), kSheet.size());
    EXPECT_EQ(files.full_path("x.txt"), (std::filesystem::current_path() / "x.txt").string());
}

TEST(WindowsClock, ReadsCalendarSecondsSince1970) {
    WindowsClock clock;
    const std::int64_t t = std::time(nullptr);
    EXPECT_LE(std::abs(clock.now() - t), 1);
}

}  // namespace quorrinth
