// The sheet as a PDF: the user's paper, cupsfilter's job (a stand-in on
// PATH says what it was given and makes what the case wants), and the
// device that writes the PDF or keeps the sheet as text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "posix/file_maker.hpp"
#include "posix/paper_size.hpp"
#include "posix/pdf_device.hpp"
#include "posix/pdf_job.hpp"
#include "tests/posix/unit_support.hpp"

namespace quorrinth {

namespace fs = std::filesystem;

namespace {

// A temporary folder that is the current one, with a PATH of its own, a
// stand-in PPD, and the system's cupsfilter nowhere.
class PdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quorrinth-pdf-XXXXXX";
        dir_ = mkdtemp(tmpl);
        fs::create_directory(dir_ / "bin");
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
        setenv("PATH", (dir_ / "bin").c_str(), 1);
        std::ofstream(dir_ / "printer.ppd") << "*PPD-Adobe: \"4.3\"\n";
        request_.title = "Ael";
        request_.page_size = "A4";
        request_.bound_ms = 30000;
        request_.grace_ms = 2000;
        request_.system_cupsfilter = (dir_ / "sbin" / "cupsfilter").string();
        request_.ppd = (dir_ / "printer.ppd").string();
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    // A cupsfilter that runs `script` with sh, at `where` (on PATH unless
    // told).
    void stand_in(const std::string& script, const fs::path& where = {}) {
        const fs::path file = where.empty() ? dir_ / "bin" / "cupsfilter" : where;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }

    fs::path dir_;
    fs::path old_cwd_;
    PdfRequest request_;
    SavedVariable path_{"PATH"};
    SavedVariable papersize_{"PAPERSIZE"};
    SavedVariable paperconf_{"PAPERCONF"};
};

const std::string kSheet = " \r\n\r\nNAME:        A\xC3\xABl\r\n end\r\n";
const std::string kMakesPdf = "printf '%s\\n' \"$0\" \"$@\" > args; /bin/cat > job; printf '%%PDF-1.3 page'";

}  // namespace

// A plain-text document in, the text filter's PDF out, on the page of a
// text job with the paper's size from the PPD; cupsfilter from PATH, else
// where the system keeps it.
TEST_F(PdfTest, CupsfilterGetsThePlainTextSheetAndGivesItsPdf) {
    const std::string system = request_.system_cupsfilter;
    for (const bool on_path : {true, false}) {
        SCOPED_TRACE(on_path ? "on PATH" : "where the system keeps it");
        fs::remove(dir_ / "bin" / "cupsfilter");
        stand_in(kMakesPdf, on_path ? fs::path() : fs::path(system));
        const PdfResult pdf = make_pdf(request_, kSheet, {});
        EXPECT_TRUE(pdf.made) << pdf.reason;
        EXPECT_EQ(pdf.pdf, "%PDF-1.3 page");
        EXPECT_EQ(read_file("job"), kSheet);
        const std::string program = on_path ? (dir_ / "bin" / "cupsfilter").string() : system;
        EXPECT_EQ(read_file("args"), program + "\n-i\ntext/plain\n-m\napplication/pdf\n-p\n" + request_.ppd +
                                         "\n-t\nAel\n-o\nPageSize=A4\n-o\ncpi=12\n-o\npage-left=36\n-o\n"
                                         "page-right=36\n-o\npage-top=36\n-o\npage-bottom=36\n");
    }
}

TEST_F(PdfTest, WhyNoPdfWasMadeAndWhatToInstall) {
    struct Case {
        const char* what;
        std::string script;  // the stand-in's; empty: none
        std::string reason;
    };
    const std::string filters = "; install the cups-filters package";
    const Case cases[] = {
        {"no cupsfilter", "", "there is no cupsfilter command; install the cups package"},
        {"its error among the filters' notes",
         "/bin/cat > /dev/null; echo 'DEBUG: argv[0]=\"cupsfilter\"' >&2\n"
         "echo 'cupsfilter: No filter to convert from text/plain to application/pdf.' >&2\n"
         "echo 'INFO: texttopdf (PID 7) exited with no errors.' >&2; exit 1",
         "cupsfilter status 1: cupsfilter: No filter to convert from text/plain to application/pdf" + filters},
        {"killed", "kill -9 $$", "cupsfilter killed by signal 9 (Killed)" + filters},
        {"nothing made", "/bin/cat > /dev/null; echo 'Syntax Error: empty' >&2",
         "cupsfilter made no PDF: Syntax Error: empty" + filters},
        {"too much made", "exec /usr/bin/yes %PDF-1.3", "cupsfilter made more than 1 MB"},
    };
    request_.most_bytes = std::size_t{1} << 20;
    for (const Case& c : cases) {
        fs::remove(dir_ / "bin" / "cupsfilter");
        if (!c.script.empty()) stand_in(c.script);
        const PdfResult pdf = make_pdf(request_, kSheet, {});
        EXPECT_FALSE(pdf.made) << c.what;
        EXPECT_EQ(pdf.reason, c.reason) << c.what;
    }
    stand_in(kMakesPdf);
    request_.ppd = (dir_ / "none.ppd").string();
    EXPECT_EQ(make_pdf(request_, kSheet, {}).reason, "there is no " + request_.ppd + filters);
    EXPECT_FALSE(fs::exists("job")) << "no cupsfilter without its PPD";
}

// A cupsfilter that hangs is ended at the bound, or after its grace once a
// signal has ended the run, with all it started.
TEST_F(PdfTest, ACupsfilterThatHangsIsEnded) {
    stand_in("echo $$ > pid; exec /bin/sleep 30");
    request_.bound_ms = 300;
    PdfResult pdf = make_pdf(request_, kSheet, {});
    EXPECT_EQ(pdf.reason, "cupsfilter did not finish");
    EXPECT_TRUE(process_gone(read_file("pid")));

    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const unsigned char came = SIGTERM;
    ASSERT_EQ(write(p[1], &came, 1), 1);
    const SignalWatch watch{[&] { return p[0]; },
                            [&] {
                                unsigned char sig = 0;
                                return read(p[0], &sig, 1) == 1 ? static_cast<int>(sig) : 0;
                            }};
    request_.bound_ms = 30000;
    request_.grace_ms = 300;
    pdf = make_pdf(request_, kSheet, watch);
    close(p[0]);
    close(p[1]);
    EXPECT_EQ(pdf.signal, SIGTERM);
    EXPECT_EQ(pdf.reason, "the run ended before cupsfilter had finished");
    EXPECT_TRUE(process_gone(read_file("pid")));
}

// The text filter stops reading a line at a byte it cannot decode or a
// character beyond U+FFFF, and takes an escape for a command of its own.
TEST(PdfText, TheTextFilterGetsEveryCharacterItCanDraw) {
    struct Case {
        std::string sheet, text;
    };
    const Case cases[] = {
        {"A\xC3\xABl \xE6\x9D\x8E \xD0\x9B\r\n", "A\xC3\xABl \xE6\x9D\x8E \xD0\x9B\r\n"},  // kept
        {"A\xF0\x9F\x98\x80l", "A?l"},                                                     // beyond U+FFFF
        {"A\xFFl\xC3", "A?l?"},                                                            // no character
        {"A\x1B[31ml\x7F\xC2\x85", "A?[31ml??"},                                           // controls
    };
    for (const Case& c : cases) EXPECT_EQ(text_for_pdf(c.sheet), c.text) << c.sheet;
}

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

// The PDF into the file named, whole; without one, the sheet as text in
// the usual folder, the file named as it was.
TEST_F(PdfTest, TheDeviceWritesThePdfOrKeepsTheSheetAsText) {
    const SavedVariable papersize("PAPERSIZE");
    setenv("PAPERSIZE", "a4", 1);
    PosixFileMaker files;
    SheetFolders here;
    here.folders = {""};
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "a PDF made" : "none made");
        std::ofstream("sheet.pdf") << "old";
        stand_in(made ? kMakesPdf : "/bin/cat > /dev/null; exit 2");
        PdfDevice device(files, "sheet.pdf", here);
        const PrintOutcome out = device.print("A\xC3\xABl", kSheet);
        EXPECT_TRUE(out.ok);
        if (made) {
            EXPECT_EQ(read_file("sheet.pdf"), "%PDF-1.3 page");
            EXPECT_EQ(out.report, "quorrinth: the sheet was saved in " + (dir_ / "sheet.pdf").string());
            EXPECT_NE(read_file("args").find("\n-t\nAel\n-o\nPageSize=A4\n"), std::string::npos);
            continue;
        }
        EXPECT_EQ(read_file("sheet.pdf"), "old");
        EXPECT_EQ(read_file("A\xC3\xABl.txt"), kSheet);
        EXPECT_EQ(out.notice, "Sheet saved in A\xC3\xABl.txt (cupsfilter status 2; install the cups-filters package)");
    }
}

}  // namespace quorrinth
