// quorrinth.exe under wine prints on the tests' own print spool, whose
// printers turn the page into a PDF: the page read back.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/posix/e2e/pdf_reading.hpp"
#include "tests/windows/e2e/wine_support.hpp"

namespace quorrinth::e2e {

namespace {

// The office printer's paper, for as long as it lives; Letter again after.
class Paper {
public:
    explicit Paper(const std::string& size) { set(size); }
    ~Paper() { set("Letter"); }
    Paper(const Paper&) = delete;
    Paper& operator=(const Paper&) = delete;

private:
    static void set(const std::string& size) {
        output_of("bash " QUORRINTH_SOURCE_DIR "/tests/posix/e2e/cups-sandbox.sh paper " QUORRINTH_CUPS_DIR " " + size);
    }
};

}  // namespace

// The sheet of the Magic-User "Ael" printed on the default printer, or on
// the printer --printer names: one page of its paper with every line of
// the sheet, half an inch from every edge of the paper, in the largest
// font that fits.
TEST(WinePrinting, TheSheetIsOnePageInsideMargins) {
    struct Case {
        const char* paper;  // the office printer's
        std::vector<std::string> args;
        std::string device;  // where the printer writes its job
        double width;
        double height;
    };
    const Case cases[] = {
        {"Letter", {}, "office.bin", 612, 792},
        {"A4", {}, "office.bin", 595, 842},
        {"Letter", {"--printer", "quorrinth-office-a4"}, "office-a4.bin", 595, 842},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + (c.args.empty() ? "" : " " + c.args.back()));
        const Paper paper(c.paper);
        const std::string device = std::string(QUORRINTH_CUPS_DIR) + "/out/" + c.device;
        std::remove(device.c_str());
        SessionOptions o = wine_run(QUORRINTH_CUPS_DIR "/cups.sock");
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        PtySession s(o);
        PtyScreen screen(s);
        ASSERT_TRUE(walk(screen, the_magic_user()));
        const int status = s.wait_exit(30000);
        ASSERT_TRUE(exited(status, 0)) << what_it_saw(s);
        EXPECT_EQ(access((s.cwd() + "/Ael.txt").c_str(), F_OK), -1) << "the sheet went to a file: " << s.row(8);

        // The spool turns the page into a PDF in its own time.
        const std::string job = wait_for_file(
            device, [](const std::string& text) { return text.find("%%EOF") != std::string::npos; }, 30000);
        ASSERT_NE(job.find("%%EOF"), std::string::npos) << "the printer's job did not end: " << job.substr(0, 200);
        const std::string pdf = s.cwd() + "/sheet.pdf";
        extract_pdf(device, pdf);
        const std::string info = pdf_info(pdf);
        EXPECT_NE(info.find("Title:           Ael\n"), std::string::npos) << info;

        std::vector<Box> words;
        std::vector<std::pair<double, double>> pages;
        read_boxes(pdf, words, pages);
        ASSERT_EQ(pages.size(), 1u) << info;
        EXPECT_NEAR(pages[0].first, c.width, 1) << info;
        EXPECT_NEAR(pages[0].second, c.height, 1) << info;
        ASSERT_FALSE(words.empty());
        const double margin = 36 - 0.001;  // half an inch, less what the PDF's decimals round
        Box extent = words[0];
        for (const Box& w : words) {
            extent = {std::min(extent.x_min, w.x_min), std::min(extent.y_min, w.y_min), std::max(extent.x_max, w.x_max),
                      std::max(extent.y_max, w.y_max)};
        }
        EXPECT_GE(extent.x_min, margin);
        EXPECT_GE(extent.y_min, margin);
        EXPECT_LE(extent.x_max, pages[0].first - margin);
        EXPECT_LE(extent.y_max, pages[0].second - margin);
        // The largest font that fits: the sheet's widest line, 71 of its 80
        // cells, reaches past four fifths of the width between the margins.
        EXPECT_GT(extent.x_max - extent.x_min, 0.8 * (pages[0].first - 72));

        // Every line of the sheet, in order (the text as the page shows it,
        // its spaces aside).
        std::istringstream page(output_of("pdftotext -layout " + pdf + " -"));
        std::vector<std::string> shown;
        for (std::string line; std::getline(page, line);) {
            if (!squeezed(line).empty()) shown.push_back(squeezed(line));
        }
        std::istringstream sheet(elf_sheet());
        std::size_t at = 0;
        for (std::string line; std::getline(sheet, line);) {
            const std::string want = squeezed(line);
            if (want.empty()) continue;
            while (at < shown.size() && shown[at] != want) ++at;
            ASSERT_LT(at, shown.size()) << "not on the page: " << want;
        }
    }
}

// A printer that is not there prints nothing, and the sheet is kept with
// the reason.
TEST(WinePrinting, APrinterThatIsNotThereKeepsTheSheet) {
    SessionOptions o = wine_run(QUORRINTH_CUPS_DIR "/cups.sock");
    o.argv.insert(o.argv.end(), {"-P", "no-such-printer"});
    PtySession s(o);
    PtyScreen screen(s);
    ASSERT_TRUE(walk(screen, the_magic_user()));
    const int status = s.wait_exit(30000);
    ASSERT_TRUE(exited(status, kKeptStatus)) << what_it_saw(s);
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
    EXPECT_TRUE(s.row(8).starts_with("Sheet saved in Ael.txt (cannot open the printer no-such-printer: "))
        << what_it_saw(s);
}

}  // namespace quorrinth::e2e
