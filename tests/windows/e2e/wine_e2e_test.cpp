// quorrinth.exe under wine on a pseudo-terminal: wine draws its console
// there with escape sequences, which the terminal emulator reads back.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

// The program under wine, its clock frozen like the other end-to-end
// tests' (the time library reaches it through wine's loader), the print
// spool named by `cups_server`.
SessionOptions wine_run(const std::string& cups_server) {
    SessionOptions o;
    o.argv = {QUORRINTH_WINE, QUORRINTH_BINARY};
    o.env = {std::string("WINEPREFIX=") + QUORRINTH_WINE_PREFIX, "WINEDEBUG=-all",
             std::string("LD_PRELOAD=") + kFakeTimeLibrary, std::string("FAKETIME=") + kFrozenTime,
             "CUPS_SERVER=" + cups_server};
    o.lp.reset();  // wine needs the machine's PATH; the program never runs lp
    return o;
}

// Processes still running the program.
int programs_left() {
    int n = 0;
    DIR* proc = opendir("/proc");
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string cmdline = read_file(std::string("/proc/") + e->d_name + "/cmdline");
        if (cmdline.find(QUORRINTH_BINARY) != std::string::npos) ++n;
    }
    closedir(proc);
    return n;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// A line with its runs of spaces made one, and none at its ends.
std::string squeezed(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    std::string out;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

constexpr int kControlCExitCode = 0x3A;  // STATUS_CONTROL_C_EXIT as wine's exit status

}  // namespace

TEST(WineConsole, TitleScreenInItsColours) {
    PtySession s(wine_run("/nonexistent/cups.sock"));
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin", 30000)) << s.row(22);
    EXPECT_EQ(s.text_at(1, 1, 78), std::string(78, '_'));
    EXPECT_EQ(s.text_at(26, 5, 9), "Quorrinth");
    EXPECT_EQ(s.fg(1, 1), 14);
    EXPECT_EQ(s.fg(1, 12), 14);
    EXPECT_EQ(s.fg(26, 5), 13);
    EXPECT_EQ(s.fg(29, 22), 11);
    s.type("\x03");
    EXPECT_TRUE(exited(s.wait_exit(15000), kControlCExitCode));
}

TEST(WineConsole, CtrlCInTheNameEndsTheProgramAndLeavesTheTerminalAsItWas) {
    PtySession s(wine_run("/nonexistent/cups.sock"));
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin", 30000));
    s.type("Ae");
    ASSERT_TRUE(s.wait_for_text(29, 12, "Ae"));
    s.type("\x03");
    EXPECT_TRUE(exited(s.wait_exit(15000), kControlCExitCode));
    EXPECT_EQ(s.stty(), s.stty_before());
    EXPECT_EQ(programs_left(), 0);
}

TEST(WineConsole, WithNoPrinterTheSheetIsKeptInAFileByteForByte) {
    PtySession s(wine_run("/nonexistent/cups.sock"));
    to_elf_class_menu(s);
    s.type("5");
    ASSERT_TRUE(s.wait_for_text(1, 8, "Sheet saved in Ael.txt (there is no default printer)", 15000)) << s.row(8);
    EXPECT_TRUE(exited(s.wait_exit(15000), 0)) << s.stderr_text();
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

TEST(WineConsole, KeysFromAPipeAndStandardOutputToAPipe) {
    SessionOptions o = wine_run("/nonexistent/cups.sock");
    o.keys_from_pipe = true;
    o.stdout_to_pipe = true;
    PtySession s(o);
    s.type("Ael\ry2215");  // read as it comes, with nothing on the console
    s.close_keys();
    EXPECT_TRUE(exited(s.wait_exit(30000), 0)) << s.stderr_text();
    const std::string out = s.stdout_text();
    EXPECT_TRUE(out.starts_with(" \n\n\n\nDo you want to keep this score? \n")) << out;
    EXPECT_TRUE(out.ends_with("and Quorrinth Encounter Tables.\n\n\n")) << out;
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

TEST(WineConsole, TheSheetIsOnePdfPageOnTheDefaultPrinterWithEveryLine) {
    const std::string out = std::string(QUORRINTH_CUPS_DIR) + "/out/office.bin";
    std::remove(out.c_str());
    PtySession s(wine_run(std::string(QUORRINTH_CUPS_DIR) + "/cups.sock"));
    to_elf_class_menu(s);
    s.type("5");
    EXPECT_TRUE(exited(s.wait_exit(30000), 0)) << s.stderr_text() << s.row(8);
    EXPECT_EQ(access((s.cwd() + "/Ael.txt").c_str(), F_OK), -1) << "the sheet went to a file: " << s.row(8);

    // The spool turns the page into a PDF in its own time.
    const std::string job = wait_for_file(
        out, [](const std::string& text) { return text.find("%%EOF") != std::string::npos; }, 30000);
    const std::size_t pdf_start = job.find("%PDF-");
    ASSERT_NE(pdf_start, std::string::npos) << job.substr(0, 200);
    const std::string pdf = s.cwd() + "/sheet.pdf";
    FILE* f = std::fopen(pdf.c_str(), "wb");
    std::fwrite(job.data() + pdf_start, 1, job.size() - pdf_start, f);
    std::fclose(f);
    const std::string info = run("pdfinfo " + pdf);
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Ael\n"), std::string::npos) << info;

    // Every line of the sheet, in order (the text as the page shows it,
    // its spaces aside).
    std::istringstream page(run("pdftotext -layout " + pdf + " -"));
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

}  // namespace quorrinth::e2e
