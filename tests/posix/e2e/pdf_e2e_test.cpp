// --output NAME.pdf end to end: the page that the program draws with the
// machine's Pango and cairo on the user's paper, read back by poppler's
// tools, every character at its column and the text the sheet's; with the
// library hidden, the sheet is kept as text and the file named left as it
// was.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "console/utf8.hpp"
#include "console/width.hpp"
#include "run/run.hpp"
#include "tests/posix/e2e/e2e_support.hpp"
#include "tests/posix/e2e/pdf_reading.hpp"

namespace quorrinth::e2e {

namespace {

// The page as the program draws it, in points.
constexpr double kMargin = 36;
constexpr double kColumn = 6;
constexpr double kRow = 12;

struct Paper {
    double width, height;
};
constexpr Paper kA4{595.276, 841.89};
constexpr Paper kLetter{612, 792};

// A run with the system's PATH and none of the paper's variables but
// those given, with shell words `wrap` before the program.
SessionOptions pdf_run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::string& wrap = {}) {
    SessionOptions o;
    o.lp.reset();
    o.args = args;
    o.env = {"PATH=/usr/bin:/bin", "PAPERSIZE", "PAPERCONF"};
    o.env.insert(o.env.end(), env.begin(), env.end());
    o.wrap = wrap;
    return o;
}

// The elf's sheet with another name.
std::string sheet_of(const std::string& name) {
    std::string sheet = elf_sheet();
    const std::string line = "NAME:        ";
    const std::size_t at = sheet.find(line + "Ael\r\n") + line.size();
    return sheet.replace(at, 3, name);
}

// The lines of `text` split at `line_end`, without their trailing blanks.
std::vector<std::string> lines_of(const std::string& text, const std::string& line_end) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(line_end, start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
        lines.push_back(line);
        start = end + line_end.size();
    }
    return lines;
}

// The words of a line, as blanks part them.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The lines of `lines` that hold a word, each as its words.
std::vector<std::vector<std::string>> worded(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : lines) {
        if (!words_of(line).empty()) out.push_back(words_of(line));
    }
    return out;
}

// The cells of a line as the screen counts them: each holds its
// character and the marks on it; the right half of a wide one is empty.
std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t length = 1;
        const char32_t ch = decode_utf8(std::string_view(line).substr(at), length);
        const std::string text = line.substr(at, length);
        at += length;
        if (cell_width(ch) == 0 && !cells.empty()) {
            cells.back() += text;
            continue;
        }
        cells.push_back(text);
        if (cell_width(ch) == 2) cells.emplace_back();
    }
    return cells;
}

// Checks that every character of `sheet` stands on the page at its row
// and column: each word that the text tool reads begins at 36 + 6 x its
// column (within half a point), on its row, and spells the sheet from
// there; together they cover every cell that is not blank.
void expect_each_character_at_its_column(const std::vector<Word>& words, const std::string& sheet) {
    const std::vector<std::string> lines = lines_of(sheet, "\r\n");
    std::size_t filled = 0;
    for (const std::string& line : lines) {
        for (const std::string& cell : cells_of(line)) filled += cell != " " && !cell.empty() ? 1 : 0;
    }
    std::size_t covered = 0;
    for (const Word& w : words) {
        SCOPED_TRACE(w.text);
        const double middle = (w.box.y_min + w.box.y_max) / 2;
        const auto row = static_cast<std::size_t>(std::floor((middle - kMargin) / kRow));
        const auto column = static_cast<std::size_t>(std::lround((w.box.x_min - kMargin) / kColumn));
        EXPECT_NEAR(w.box.x_min, kMargin + kColumn * static_cast<double>(column), 0.5);
        ASSERT_LT(row, lines.size());
        const std::vector<std::string> cells = cells_of(lines[row]);
        std::string from_there;
        for (std::size_t x = column; x < cells.size(); ++x) from_there += cells[x];
        EXPECT_TRUE(from_there.starts_with(w.text)) << "row " << row << ", column " << column << ": " << from_there;
        for (const std::string& cell : cells_of(w.text)) covered += cell.empty() ? 0 : 1;
    }
    EXPECT_EQ(covered, filled);
}

// The paper that /etc/papersize names, as the program reads it.
bool system_paper_is_a4() {
    std::istringstream in(read_file("/etc/papersize"));
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = words_of(line.substr(0, line.find('#')));
        if (words.empty()) continue;
        std::string word = words[0];
        for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return word == "a4";
    }
    return false;
}

// The file the dynamic linker loads for `soname`, by the path it takes
// (a link, as a rule), or "".
std::string library_path(const char* soname, const char* symbol) {
    void* library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    Dl_info info{};
    if (library == nullptr || dladdr(dlsym(library, symbol), &info) == 0) return {};
    return info.dli_fname;
}

}  // namespace

// One page of A4 or Letter as the paper is set, titled with the name in
// UTF-8, every font in it with a map to Unicode; the text tool gives back
// every line of the sheet, digits and the name included, every character
// at its column. Standard error names the file, and no other file is left.
TEST(PdfFile, OnePageOnTheUsersPaperWithTheSheetsText) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string file;
        Paper paper;
        bool whole;  // the text tool gives back every line, blank ones too, at its column
    };
    const Paper system = system_paper_is_a4() ? kA4 : kLetter;
    const std::string conf = "PAPERCONF=" + std::string(QUORRINTH_SOURCE_DIR) + "/tests/posix/e2e/";
    const Case cases[] = {
        {"Xena", {"-o", "x.pdf"}, {"PAPERSIZE=a4"}, "x.pdf", kA4, true},
        {"Zo\xC3\xAB", {"--output=Sheet.PDF"}, {"PAPERSIZE=letter"}, "Sheet.PDF", kLetter, true},
        {"Zoe\xCC\x88", {"-o", "x.pdf"}, {"PAPERSIZE=Letter"}, "x.pdf", kLetter, true},
        {"\xCE\xA9mega", {"-oout.Pdf"}, {conf + "a4.papersize"}, "out.Pdf", kA4, true},
        // The taller CJK font's row leaves the text tool no blank line below it.
        {"\xE6\x97\xA5\xE6\x9C\xAC", {"-o", "x.pdf"}, {conf + "none.papersize"}, "x.pdf", kLetter, false},
        {"x\xE6\x97\xA5\xE6\x9C\xACy", {"-o", "x.pdf"}, {"PAPERSIZE=a4"}, "x.pdf", kA4, false},
        {"Ael", {"-o", "x.pdf"}, {"PAPERSIZE="}, "x.pdf", system, true},
        {"Ael", {"-o", "x.pdf"}, {"PAPERCONF=/dev/zero"}, "x.pdf", kLetter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.args.back() + " " + c.env.back());
        PtySession s(pdf_run(c.args, c.env));
        to_elf_class_menu(s, c.name);
        s.type("5");
        ASSERT_TRUE(exited(s.wait_exit(), 0)) << s.stderr_text();
        EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new") << notice_text(s);
        const std::string file = s.cwd() + "/" + c.file;
        EXPECT_EQ(s.stderr_text(), "quorrinth: the sheet was saved in " + file + "\n");
        EXPECT_EQ(files_in(s.cwd()), std::vector<std::string>{c.file});

        const std::string info = pdf_info(file);
        EXPECT_EQ(info.rfind("Title:           " + c.name + "\n", 0), 0u) << info;
        EXPECT_NE(info.find("\nPages:           1\n"), std::string::npos) << info;
        std::vector<Word> words;
        std::vector<std::pair<double, double>> pages;
        read_words(file, words, pages);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].first, c.paper.width, 0.01);
        EXPECT_NEAR(pages[0].second, c.paper.height, 0.01);
        const std::string sheet = sheet_of(c.name);
        expect_each_character_at_its_column(words, sheet);

        // Every font embedded, with its map to Unicode (emb, sub, uni).
        const std::vector<std::vector<std::string>> fonts = worded(
            lines_of(run("pdffonts '" + file + "' | tail -n +3"), "\n"));
        ASSERT_FALSE(fonts.empty());
        for (const std::vector<std::string>& fields : fonts) {
            const std::string font = fields.front();
            ASSERT_GE(fields.size(), 5u) << font;
            EXPECT_EQ(fields[fields.size() - 5] + fields[fields.size() - 3], "yesyes") << font;
        }

        const std::vector<std::string> sheet_lines = lines_of(sheet, "\r\n");
        const std::vector<std::string> text = lines_of(run("pdftotext -layout '" + file + "' -"), "\n");
        EXPECT_EQ(worded(text), worded(sheet_lines));
        if (!c.whole) continue;
        // At six points a column, the text tool's columns are the sheet's,
        // less the margin's six; its lines begin with the first drawn.
        std::vector<std::string> fixed = lines_of(run("pdftotext -layout -fixed 6 '" + file + "' -"), "\n");
        for (std::string& line : fixed) line.erase(0, std::min<std::size_t>(line.find_first_not_of(' '), 6));
        while (!fixed.empty() && fixed.back().empty()) fixed.pop_back();
        std::vector<std::string> drawn = sheet_lines;
        while (!drawn.empty() && words_of(drawn.front()).empty()) drawn.erase(drawn.begin());
        while (!drawn.empty() && drawn.back().empty()) drawn.pop_back();
        EXPECT_EQ(fixed, drawn);
    }
}

// A PAPERCONF that names a FIFO with no writer names no paper, and the
// run does not wait for one: the page is Letter.
TEST(PdfFile, APaperFileWithNoWriterDoesNotHoldTheRun) {
    char tmpl[] = "/tmp/quorrinth-pdf-fifo-XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    ASSERT_EQ(mkfifo((folder + "/paper").c_str(), 0600), 0);
    SessionOptions o = pdf_run({"-o", "x.pdf"}, {"PAPERCONF=" + folder + "/paper"});
    o.cwd = folder;
    {
        PtySession s(o);
        to_elf_class_menu(s);
        s.type("5");
        ASSERT_TRUE(exited(s.wait_exit(), 0)) << s.stderr_text();
        std::vector<Word> words;
        std::vector<std::pair<double, double>> pages;
        read_words(folder + "/x.pdf", words, pages);
        EXPECT_EQ(pages, (std::vector<std::pair<double, double>>{{kLetter.width, kLetter.height}}));
    }
    std::filesystem::remove_all(folder);
}

// Pango and cairo are loaded to draw the page and not before: up to the
// class menu of a run that makes a PDF, the program has neither mapped.
TEST(PdfFile, TheLibraryIsLoadedOnlyToDrawThePage) {
    PtySession s(pdf_run({"-o", "x.pdf"}, {}));
    to_elf_class_menu(s);
    const std::string maps = read_file("/proc/" + std::to_string(s.pid()) + "/maps");
    ASSERT_NE(maps.find(program_path()), std::string::npos) << maps;
    for (const char* library : {"libcairo", "libpango", "libgobject", "libfontconfig"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
    }
    s.type("5");
    ASSERT_TRUE(exited(s.wait_exit(), 0)) << s.stderr_text();
    EXPECT_EQ(read_file(s.cwd() + "/x.pdf").rfind("%PDF-", 0), 0u);
}

// With the library hidden (an empty file in its place, in a mount
// namespace of the program's own), the sheet is kept as text in the usual
// folder with the reason and the package to install, a file of the name
// given stays as it was, and the status says the sheet was kept.
TEST(PdfFile, WithoutTheLibraryTheSheetIsKeptAsText) {
    const std::string library = library_path("libpangocairo-1.0.so.0", "pango_cairo_show_layout");
    ASSERT_FALSE(library.empty()) << "the suite installs libpangocairo-1.0-0";
    // A bind mount takes the place of the file that the link names.
    if (run("/usr/bin/unshare -rm /bin/sh -c '/bin/mount --bind /dev/null " + library + " && echo yes' 2>/dev/null") !=
        "yes\n") {
        GTEST_SKIP() << "no mount namespace of our own here";
    }
    const std::string hidden = "exec /usr/bin/unshare -rm /bin/sh -c '/bin/mount --bind /dev/null " + library +
                               " && exec \"$0\" \"$@\"' \"$0\" \"$@\";";
    PtySession s(pdf_run({"-o", "x.pdf"}, {"PAPERSIZE=a4"}, hidden));
    std::ofstream(s.cwd() + "/x.pdf") << "old";
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
    const std::string reason = library + ": file too short; install the libpangocairo-1.0-0 package";
    EXPECT_EQ(read_file(s.cwd() + "/x.pdf"), "old");
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
    EXPECT_EQ(notice_text(s), "Sheet saved in Ael.txt (" + reason + ")");
    EXPECT_EQ(s.stderr_text(), saved_line(s.cwd() + "/Ael.txt", reason));
    EXPECT_EQ(files_in(s.cwd()), (std::vector<std::string>{"Ael.txt", "x.pdf"}));
    EXPECT_EQ(s.stty(), s.stty_before());
}

}  // namespace quorrinth::e2e
