// --output NAME.pdf end to end: the machine's own cupsfilter (from
// /usr/sbin, which the PATH here lacks) makes the page on the user's
// paper; a cupsfilter that fails, hangs or is not there leaves the sheet
// as text and the file named as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <string_view>

#include "console/utf8.hpp"
#include "run/run.hpp"
#include "tests/posix/e2e/e2e_support.hpp"
#include "tests/posix/e2e/pdf_reading.hpp"

namespace quorrinth::e2e {

namespace {

// A run with the system's PATH, on which cupsfilter is not, and with
// shell words `wrap` before the program.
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

// The rows of the PDF `file` that hold text, as the text tool reads the
// text filter's font: by its glyphs' numbers, one character each.
std::vector<std::u32string> glyph_rows(const std::string& file) {
    const std::string text = run("pdftotext -layout '" + file + "' -");
    std::vector<std::u32string> rows(1);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const char32_t ch = decode_utf8(std::string_view(text).substr(at), length);
        at += length;
        if (ch != '\n') {
            rows.back() += ch;
        } else if (!rows.back().empty()) {
            rows.emplace_back();
        }
    }
    return rows;
}

// The paper that /etc/papersize names, as the program reads it.
std::string system_paper() {
    std::string text = read_file("/etc/papersize");
    std::string word;
    for (std::size_t at = 0; at < text.size() && word.empty(); at = text.find('\n', at) + 1) {
        if (text[at] != '#') word = text.substr(at, text.find_first_of(" \t\n#", at) - at);
        if (text.find('\n', at) == std::string::npos) break;
    }
    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return word;
}

}  // namespace

// One page of A4 or Letter as the paper is set, at twelve characters to
// the inch (the 70 hyphens of the top rule are 420 points wide) within
// half-inch margins, titled with the name in ASCII, in a font that is
// embedded and draws the name's own letters; standard error names the
// file, and no other file is left.
TEST(PdfFile, OnePageOnTheUsersPaperTitledWithTheName) {
    struct Case {
        std::string name, title;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string file;
        double width, height;
    };
    const bool system_a4 = system_paper() == "a4";  // neither variable set
    const std::string paperconf = "PAPERCONF=" + std::string(QUORRINTH_SOURCE_DIR) + "/tests/posix/e2e/";
    const Case cases[] = {
        {"Ael", "Ael", {"-o", "x.pdf"}, {"PAPERSIZE=a4"}, "x.pdf", 595, 842},
        {"A\xC3\xABl", "Ael", {"--output=Sheet.PDF"}, {"PAPERSIZE=letter"}, "Sheet.PDF", 612, 792},
        {"A?l", "A?l", {"-o", "x.pdf"}, {"PAPERSIZE=Letter"}, "x.pdf", 612, 792},
        {"Ael", "Ael", {"-oout.Pdf"}, {paperconf + "a4.papersize"}, "out.Pdf", 595, 842},
        {"Ael", "Ael", {"-o", "x.pdf"}, {paperconf + "none.papersize"}, "x.pdf", 612, 792},
        {"Ael", "Ael", {"-o", "x.pdf"}, {"PAPERSIZE="}, "x.pdf", system_a4 ? 595.0 : 612, system_a4 ? 842.0 : 792},
    };
    std::map<std::string, std::vector<std::u32string>> rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.env.back());
        PtySession s(pdf_run(c.args, c.env));
        to_elf_class_menu(s, c.name);
        s.type("5");
        ASSERT_TRUE(exited(s.wait_exit(), 0));
        EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new") << notice_text(s);
        const std::string file = s.cwd() + "/" + c.file;
        EXPECT_EQ(s.stderr_text(), "quorrinth: the sheet was saved in " + file + "\n");
        EXPECT_EQ(files_in(s.cwd()), std::vector<std::string>{c.file});

        const std::string info = pdf_info(file);
        EXPECT_EQ(info.rfind("Title:           " + c.title + "\n", 0), 0u) << info;
        EXPECT_NE(info.find("\nPages:           1\n"), std::string::npos) << info;
        std::vector<Box> words;
        std::vector<std::pair<double, double>> pages;
        read_boxes(file, words, pages);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0], std::make_pair(c.width, c.height));
        ASSERT_FALSE(words.empty());
        double widest = 0;
        for (const Box& w : words) {
            widest = std::max(widest, w.x_max - w.x_min);
            EXPECT_TRUE(w.x_min >= 36 && w.y_min >= 36 && w.x_max <= c.width - 36 && w.y_max <= c.height - 36)
                << "a word at " << w.x_min << "," << w.y_min;
        }
        EXPECT_NEAR(widest, 70 * 6, 0.5);

        const std::string fonts = run("pdffonts '" + file + "' | tail -n +3");
        EXPECT_FALSE(fonts.empty());
        for (std::size_t at = 0; at < fonts.size(); at = fonts.find('\n', at) + 1) {
            EXPECT_NE(fonts.substr(at, fonts.find('\n', at) - at).find(" yes "), std::string::npos)
                << "not embedded: " << fonts;
        }
        rows[c.name] = glyph_rows(file);
    }
    // The page of Aël is Ael's but for one glyph, the ë's own: neither
    // the e's nor the '?' of a character that the text filter is not given.
    for (const char* other : {"Ael", "A?l"}) {
        SCOPED_TRACE(other);
        const std::vector<std::u32string>& own = rows["A\xC3\xABl"];
        ASSERT_EQ(own.size(), rows[other].size());
        int differ = 0;
        for (std::size_t y = 0; y < own.size(); ++y) {
            ASSERT_EQ(own[y].size(), rows[other][y].size()) << "row " << y;
            for (std::size_t x = 0; x < own[y].size(); ++x) differ += own[y][x] != rows[other][y][x] ? 1 : 0;
        }
        EXPECT_EQ(differ, 1);
    }
}

// No PDF made: the sheet is kept as text in the usual folder with the
// reason and what to install, and a file of that name stays as it was;
// a signal while cupsfilter hangs ends the run once the sheet is kept.
TEST(PdfFile, WithoutAPdfTheSheetIsKeptAsText) {
    struct Case {
        const char* what;
        std::string cupsfilter;  // a stand-in's script in the folder's tools/, or empty
        std::string wrap;        // before the program
        int signal;              // sent while the stand-in runs, or 0
        std::string reason;
    };
    const std::string tools = "export PATH=\"$PWD/tools:$PATH\";";
    // /usr/sbin hidden behind an empty folder, in a mount namespace of the
    // program's own.
    const std::string hidden =
        "mkdir empty; exec /usr/bin/unshare -rm /bin/sh -c '/bin/mount --bind \"$PWD/empty\" /usr/sbin && "
        "exec \"$0\" \"$@\"' \"$0\" \"$@\";";
    const Case cases[] = {
        {"a cupsfilter that fails",
         "/bin/cat > /dev/null; echo 'DEBUG: argv[0]=\"cupsfilter\"' >&2\n"
         "echo 'cupsfilter: No filter to convert from text/plain to application/pdf.' >&2; exit 1",
         tools, 0,
         "cupsfilter status 1: cupsfilter: No filter to convert from text/plain to application/pdf; "
         "install the cups-filters package"},
        {"no cupsfilter", "", hidden, 0, "there is no cupsfilter command; install the cups package"},
        {"a signal while cupsfilter hangs", "echo $$ > cupsfilter.pid; LD_PRELOAD= exec /bin/sleep 60", tools, SIGTERM,
         "the run ended before cupsfilter had finished"},
    };
    const bool namespaces = run("/usr/bin/unshare -rm /bin/sh -c '/bin/mount --bind /tmp /usr/sbin && echo yes' "
                                "2>/dev/null") == "yes\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wrap == hidden && !namespaces) {
            std::cout << "[ SKIPPED  ] " << c.what << ": no mount namespace of our own here\n";
            continue;
        }
        PtySession s(pdf_run({"-o", "x.pdf"}, {"PAPERSIZE=a4"}, c.wrap));
        std::ofstream(s.cwd() + "/x.pdf") << "old";
        if (!c.cupsfilter.empty()) {
            const std::string script = s.cwd() + "/tools/cupsfilter";
            mkdir((s.cwd() + "/tools").c_str(), 0755);
            std::ofstream(script) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << c.cupsfilter << "\n";
            chmod(script.c_str(), 0755);
        }
        to_elf_class_menu(s);
        s.type("5");
        if (c.signal != 0) {
            ASSERT_TRUE(s.wait_until([&] { return !s.children().empty(); })) << "cupsfilter runs";
            s.signal(c.signal);
            EXPECT_TRUE(killed(s.wait_exit(), c.signal));
            const pid_t cupsfilter = std::stoi(read_file(s.cwd() + "/cupsfilter.pid"));
            EXPECT_TRUE(kill(cupsfilter, 0) != 0 && errno == ESRCH) << "cupsfilter was ended";
        } else {
            EXPECT_TRUE(exited(s.wait_exit(), kKeptStatus));
        }
        EXPECT_EQ(read_file(s.cwd() + "/x.pdf"), "old");
        EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
        EXPECT_EQ(notice_text(s), "Sheet saved in Ael.txt (" + c.reason + ")");
        EXPECT_EQ(s.stderr_text(), saved_line(s.cwd() + "/Ael.txt", c.reason));
        for (const std::string& name : files_in(s.cwd())) {
            EXPECT_EQ(name.find(".part"), std::string::npos) << name << " left behind";
        }
        EXPECT_EQ(s.stty(), s.stty_before());
    }
}

}  // namespace quorrinth::e2e
