// The sheet as a PDF: the user's paper, the characters of a row at their
// columns, and the device that draws the page with the machine's own
// Pango and cairo and writes it, or keeps the sheet as text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "posix/file_maker.hpp"
#include "posix/pango_cairo.hpp"
#include "posix/paper_size.hpp"
#include "posix/pdf_device.hpp"
#include "posix/pdf_page.hpp"
#include "tests/posix/unit_support.hpp"

namespace quorrinth {

namespace fs = std::filesystem;

namespace {

// A temporary folder that is the current one. GLib, which Pango loads,
// hands out plain mallocs instead of its slices, so that the sanitizers'
// leak check sees what is not given back to it.
class PdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("G_SLICE", "always-malloc", 0);
        char tmpl[] = "/tmp/quorrinth-pdf-XXXXXX";
        dir_ = mkdtemp(tmpl);
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    fs::path old_cwd_;
    SavedVariable papersize_{"PAPERSIZE"};
    SavedVariable paperconf_{"PAPERCONF"};
};

const std::string kSheet = " \r\n\r\nNAME:        A\xC3\xABl\r\n end\r\n";

}  // namespace

TEST(Paper, TheFirstWordOfAPapersizeFile) {
    struct Case {
        std::string text, paper;
    };
    const Case cases[] = {
        {"a4\n", "a4"},
        {"# the paper of this machine\n\n  Letter  # for the office\n", "Letter"},
        {"\ta4#comment", "a4"},
        {"# only a comment", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(paper_named_in(c.text), c.paper) << c.text;
}

// PAPERSIZE, else the file PAPERCONF names in place of /etc/papersize;
// A4 for a4 and Letter for anything else. A file that is no regular file
// of a sane size is not read, and one with no writer does not hold the
// run: it names no paper.
TEST_F(PdfTest, ThePaperIsTheUsersPaper) {
    std::ofstream(dir_ / "a4") << "# here\n  a4\n";
    std::ofstream(dir_ / "letter") << "letter\n";
    std::ofstream(dir_ / "large") << "a4\n" << std::string(kMostPaperFile, '#');
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder");
    struct Case {
        const char* papersize;  // nullptr: unset
        fs::path paperconf;     // empty: unset
        Paper paper;
    };
    const Case cases[] = {
        {"a4", dir_ / "letter", Paper::a4},
        {"A4", {}, Paper::a4},
        {"letter", dir_ / "a4", Paper::letter},
        {"legal", {}, Paper::letter},
        {"", dir_ / "a4", Paper::a4},
        {nullptr, dir_ / "letter", Paper::letter},
        {nullptr, dir_ / "a4", Paper::a4},
        {nullptr, dir_ / "none", Paper::letter},
        {nullptr, dir_ / "large", Paper::letter},
        {nullptr, dir_ / "fifo", Paper::letter},
        {"a4", dir_ / "fifo", Paper::a4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PAPERSIZE " << (c.papersize ? c.papersize : "unset") << ", PAPERCONF "
                                        << c.paperconf);
        if (c.papersize != nullptr) setenv("PAPERSIZE", c.papersize, 1);
        if (c.papersize == nullptr) unsetenv("PAPERSIZE");
        if (!c.paperconf.empty()) setenv("PAPERCONF", c.paperconf.c_str(), 1);
        if (c.paperconf.empty()) unsetenv("PAPERCONF");
        EXPECT_EQ(user_paper(), c.paper);
    }
    EXPECT_EQ(read_paper_file((dir_ / "a4").c_str()), "# here\n  a4\n");
    for (const fs::path& refused : {dir_ / "large", dir_ / "fifo", dir_ / "folder", fs::path("/dev/zero"),
                                    fs::path("/dev/urandom"), fs::path("/dev/null")}) {
        EXPECT_EQ(read_paper_file(refused.c_str()), "") << refused;
    }
    std::ofstream(dir_ / "largest") << std::string(kMostPaperFile - 3, '#') << "\na4";
    EXPECT_EQ(paper_named_in(read_paper_file((dir_ / "largest").c_str())), "a4");
}

TEST(PdfPage, APageIsTheSizeOfItsPaper) {
    EXPECT_DOUBLE_EQ(page_size(Paper::letter).width, 612);
    EXPECT_DOUBLE_EQ(page_size(Paper::letter).height, 792);
    EXPECT_NEAR(page_size(Paper::a4).width, 595.276, 0.001);
    EXPECT_NEAR(page_size(Paper::a4).height, 841.89, 0.001);
}

// Each character at its column as the screen counts cells: two for a
// wide one, the cells of the one before for a mark or a character after a
// joiner; blanks are not drawn, and a mark with nothing before it is not
// shown, as on the screen.
TEST(PdfPage, EachCharacterStandsAtItsColumn) {
    using Row = std::vector<PageCharacter>;
    struct Case {
        const char* what;
        std::string row;
        Row characters;
    };
    const std::string e_diaeresis = "e\xCC\x88";
    const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // woman, joiner, girl
    const Case cases[] = {
        {"blanks", "A b  c", Row{{"A", 0, 1}, {"b", 2, 1}, {"c", 5, 1}}},
        {"a letter of its own", "Zo\xC3\xAB!", Row{{"Z", 0, 1}, {"o", 1, 1}, {"\xC3\xAB", 2, 1}, {"!", 3, 1}}},
        {"a letter and its mark", "Zo" + e_diaeresis + "!",
         Row{{"Z", 0, 1}, {"o", 1, 1}, {e_diaeresis, 2, 1}, {"!", 3, 1}}},
        {"wide characters",
         "a\xE6\x97\xA5\xE6\x9C\xAC"
         "b",
         Row{{"a", 0, 1}, {"\xE6\x97\xA5", 1, 2}, {"\xE6\x9C\xAC", 3, 2}, {"b", 5, 1}}},
        {"a joined emoji", "x" + family + "y", Row{{"x", 0, 1}, {family, 1, 2}, {"y", 3, 1}}},
        {"a mark after a blank",
         "a \xCC\x81"
         "b",
         Row{{"a", 0, 1}, {" \xCC\x81", 1, 1}, {"b", 2, 1}}},
        {"a mark with nothing before it", "\xCC\x88x", Row{{"x", 0, 1}}},
        {"nothing", "", Row{}},
    };
    for (const Case& c : cases) EXPECT_EQ(row_characters(c.row), c.characters) << c.what;
}

// Drawn by this machine's libraries: one page of PDF, which the file
// named then holds whole; the sheet kept as text when the file cannot be
// written, the file named left as it was.
TEST_F(PdfTest, TheDeviceWritesThePdfOrKeepsTheSheetAsText) {
    ASSERT_TRUE(std::holds_alternative<PangoCairo>(load_pango_cairo())) << "the suite installs libpangocairo-1.0-0";
    setenv("PAPERSIZE", "a4", 1);
    PosixFileMaker files;
    SheetFolders here;
    here.folders = {""};
    std::ofstream("sheet.pdf") << "old";
    PdfDevice device(files, "sheet.pdf", here);
    PrintOutcome out = device.print("A\xC3\xABl", kSheet);
    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.kept);
    EXPECT_EQ(out.report, "quorrinth: the sheet was saved in " + (dir_ / "sheet.pdf").string());
    const std::string pdf = read_file("sheet.pdf");
    EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 40);
    EXPECT_TRUE(pdf.ends_with("%%EOF\n")) << "whole";
    EXPECT_FALSE(fs::exists("A\xC3\xABl.txt"));

    PdfDevice nowhere(files, "gone/sheet.pdf", here);
    out = nowhere.print("A\xC3\xABl", kSheet);
    EXPECT_TRUE(out.kept);
    EXPECT_EQ(read_file("A\xC3\xABl.txt"), kSheet);
    EXPECT_EQ(out.notice.rfind("Sheet saved in A\xC3\xABl.txt (cannot ", 0), 0u) << out.notice;
    EXPECT_EQ(read_file("sheet.pdf"), pdf);
}

}  // namespace quorrinth
