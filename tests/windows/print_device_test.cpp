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

// A print spooler in memory: one default printer with the given driver,
// every job kept.
class MemorySpooler final : public Spooler {
public:
    std::string printer = "Office";
    std::string driver_name = "Office PDF";
    bool fails = false;
    std::string raw;
    std::string title;
    std::vector<std::string> rows;

    std::string default_printer(std::string&) override { return printer; }
    std::string driver(const std::string&, std::string&) override { return driver_name; }
    bool print_raw(const std::string&, const std::string& t, const std::string& bytes, std::string& reason) override {
        if (fails) reason = "the job failed: out of paper";
        if (fails) return false;
        title = t;
        raw = bytes;
        return true;
    }
    bool print_page(const std::string&, const std::string& t, const std::vector<std::string>& r, int,
                    std::string& reason) override {
        if (fails) reason = "the job failed: out of paper";
        if (fails) return false;
        title = t;
        rows = r;
        return true;
    }
};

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

PrintOutcome print(WindowsPrinterDevice& device, const std::string& title, const std::string& bytes) {
    device.begin(title);
    for (unsigned char b : bytes) device.put(b);
    return device.finish();
}

const std::string kSheet = "Name:         Ael\r\n\r\nRace:         Elf\r\n";

}  // namespace

TEST(WindowsPrinter, TheTextOnlyDriverGetsTheBytesAndAnyOtherDriverAPage) {
    MemorySpooler spooler;
    WindowsFileMaker files;
    WindowsPrinterDevice device(spooler, files, {});
    EXPECT_TRUE(print(device, "Ael", kSheet).notice.empty());
    EXPECT_EQ(spooler.rows, (std::vector<std::string>{"Name:         Ael", "", "Race:         Elf"}));
    EXPECT_EQ(spooler.title, "Ael");
    EXPECT_TRUE(spooler.raw.empty());

    spooler.driver_name = kTextOnlyDriver;
    const std::string bytes = kSheet + "\x80\xFF\x0C";
    EXPECT_TRUE(print(device, "Ael", bytes).notice.empty());
    EXPECT_EQ(spooler.raw, bytes);
}

TEST(WindowsPrinter, NoPrinterOrAFailedJobKeepsTheSheetInANewFile) {
    Folder here("here");
    Folder home("home");
    MemorySpooler spooler;
    WindowsFileMaker files;
    WindowsPrinterDevice device(spooler, files, {here.path.string(), home.path.string()});

    spooler.printer.clear();
    PrintOutcome out = print(device, "Ael", kSheet);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.notice, "Sheet saved in " + (here.path / "Ael.txt").string() + " (there is no default printer)");
    EXPECT_EQ(here.file("Ael.txt"), kSheet);

    // The next one never goes over the first; a name Windows keeps for a
    // device gets a file of its own.
    spooler.printer = "Office";
    spooler.fails = true;
    out = print(device, "Ael", "second");
    EXPECT_EQ(out.notice, "Sheet saved in " + (here.path / "Ael-2.txt").string() + " (the job failed: out of paper)");
    EXPECT_EQ(here.file("Ael.txt"), kSheet);
    EXPECT_EQ(here.file("Ael-2.txt"), "second");
    print(device, "con", kSheet);
    EXPECT_EQ(here.file("_con.txt"), kSheet);

    // A folder that is not there: the next one takes it.
    WindowsPrinterDevice moved(spooler, files, {(here.path / "gone").string(), home.path.string()});
    out = print(moved, "Ael", kSheet);
    EXPECT_EQ(out.notice, "Sheet saved in " + (home.path / "Ael.txt").string() + " (the job failed: out of paper)");

    WindowsPrinterDevice nowhere(spooler, files, {(here.path / "gone").string()});
    out = print(nowhere, "Ael", kSheet);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.notice, "The sheet could not be printed or saved: it is on standard error.");
    EXPECT_TRUE(
        out.error.starts_with("quorrinth: the sheet could not be printed (the job failed: out of paper) or "
                              "saved (cannot create "))
        << out.error;
    EXPECT_EQ(out.sheet, kSheet);  // for standard error, after the console is given back
}

TEST(WindowsClock, ReadsCalendarSecondsSince1970) {
    WindowsClock clock;
    const std::int64_t t = std::time(nullptr);
    EXPECT_LE(std::abs(clock.now() - t), 1);
}

}  // namespace quorrinth
