// The sheet through the print spool: a cupsd of the tests' own (see
// cups-sandbox.sh) with an office printer as its default, a line printer
// on a socket, and a queue that refuses plain text; and where the sheet
// goes when the spool hangs or fails and folders refuse the file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "run/run.hpp"
#include "tests/posix/e2e/e2e_support.hpp"
#include "tests/posix/e2e/pdf_reading.hpp"

namespace quorrinth::e2e {

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

const std::string kDir = QUORRINTH_CUPS_DIR;
const std::string kSandbox = std::string("bash ") + QUORRINTH_SOURCE_DIR + "/tests/posix/e2e/cups-sandbox.sh ";
const std::string kServer = "CUPS_SERVER=" + kDir + "/cups.sock";

// A folder of the test's own, gone at the end.
struct Folder {
    Folder() {
        char tmpl[] = "/tmp/quorrinth-spool-e2e-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// The machine's own lp on the sandbox's server, its default destination
// the server's: no variable and no user setting of the machine choose one.
SessionOptions on_the_spool(const Folder& home) {
    SessionOptions o;
    o.lp.reset();
    o.cwd = home.path;
    o.env = {kServer, "HOME=" + home.path};
    o.wrap = "unset PRINTER LPDEST;";  // set but empty, they would name a destination
    return o;
}

void wait_for_jobs(const std::string& queue) {
    const std::string pending = kServer + " lpstat -W not-completed -o " + queue + " 2>&1";
    for (int i = 0; i < 200 && !run(pending).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(run(pending), "");
}

// The line under the printing notice, whole when it wraps.
std::string notice(const PtySession& s) { return notice_text(s); }

// The spool's text filter embeds a font without a map to characters: the
// text tools read each glyph as its character code less 29. Read back,
// with '=' and '&' (which come out as blanks) taken for blanks.
std::string read_glyphs(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        out += ch == ' ' || ch == '\n' ? static_cast<char>(ch) : static_cast<char>(ch + 29);
    }
    return out;
}

// The lines of `text` that are not blank, without their trailing blanks.
std::vector<std::string> lines_of(const std::string& text, const std::string& line_end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(line_end, start), text.size());
        std::string line = trimmed(text.substr(start, end - start));
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
        start = end + line_end.size();
    }
    return lines;
}

// While a test runs, the sandbox's server has no default destination.
struct NoDefault {
    NoDefault() { run(kSandbox + "no-default " + kDir + " 2>&1"); }
    ~NoDefault() { run(kSandbox + "default " + kDir + " 2>&1"); }
};

// While a test runs, the sandbox's cupsd is stopped: it takes connections
// and never answers.
struct StoppedServer {
    StoppedServer() : pid(std::stoi(read_file(kDir + "/cupsd.pid"))) { kill(pid, SIGSTOP); }
    ~StoppedServer() { kill(pid, SIGCONT); }
    pid_t pid;
};

// A job id as lp says it for a job on `queue`: the queue, '-' and digits.
bool is_job_of(const std::string& id, const std::string& queue) {
    return id.rfind(queue + "-", 0) == 0 && id.size() > queue.size() + 1 &&
           id.find_first_not_of("0123456789", queue.size() + 1) == std::string::npos;
}

}  // namespace

// On Letter and on A4 (the second in lp's German): one page, every word at
// least half an inch (36 points) inside the paper's edges, the text the
// sheet's; standard error names the queue and the job.
TEST(Spool, AnOfficePrinterPrintsTheSheetOnOnePageWithinTheMargins) {
    struct Case {
        std::string queue;
        std::string file;  // the queue's device file in DIR/out
        double width, height;
        std::string lang;
    };
    const Case cases[] = {
        {"quorrinth-office", "office.bin", 612, 792, "LANG=C"},
        {"quorrinth-office-a4", "office-a4.bin", 595, 842, "LANG=de_DE.UTF-8"},
    };
    for (const Case& c : cases) {
        const std::string device = kDir + "/out/" + c.file;
        std::remove(device.c_str());
        Folder home;
        SessionOptions o = on_the_spool(home);
        o.env.push_back(c.lang);
        if (c.queue != "quorrinth-office") o.wrap += " export PRINTER=" + c.queue + ";";
        PtySession s(o);
        to_elf_class_menu(s);
        s.type("5");
        ASSERT_TRUE(exited(s.wait_exit(), 0)) << c.queue;
        EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new") << notice(s);  // no file line: the spool took it
        EXPECT_NE(access((home.path + "/Ael.txt").c_str(), F_OK), 0) << "no file when the spool took the sheet";
        const std::string err = s.stderr_text();
        const std::string sent = "quorrinth: sheet sent to " + c.queue + " (";
        ASSERT_EQ(err.rfind(sent, 0), 0u) << err;
        ASSERT_EQ(err.substr(err.size() - 2), ")\n") << err;
        const std::string id = err.substr(sent.size(), err.size() - 2 - sent.size());
        EXPECT_TRUE(is_job_of(id, c.queue)) << err;
        EXPECT_NE(run(kServer + " lpstat -W all -o " + c.queue).find(id + " "), std::string::npos) << id;
        wait_for_jobs(c.queue);

        const std::string file = home.path + "/sheet.pdf";
        extract_pdf(device, file);
        EXPECT_NE(run("pdfinfo " + file).find("\nPages:           1\n"), std::string::npos) << c.queue;
        std::vector<Box> words;
        std::vector<std::pair<double, double>> pages;
        read_boxes(file, words, pages);
        ASSERT_EQ(pages.size(), 1u) << c.queue;
        EXPECT_EQ(pages[0], std::make_pair(c.width, c.height)) << c.queue;
        ASSERT_FALSE(words.empty()) << c.queue;
        constexpr double kMargin = 36;
        const auto inside = [&](const Box& w) {
            return w.x_min >= kMargin && w.y_min >= kMargin && w.x_max <= c.width - kMargin &&
                   w.y_max <= c.height - kMargin;
        };
        const auto out = std::find_if_not(words.begin(), words.end(), inside);
        EXPECT_TRUE(out == words.end()) << c.queue << ": a word at " << out->x_min << "," << out->y_min << " to "
                                        << out->x_max << "," << out->y_max;

        std::string sheet = elf_sheet();
        for (char& ch : sheet) {
            if (ch == '=' || ch == '&') ch = ' ';
        }
        std::string text = read_glyphs(run("pdftotext -layout " + file + " - | tr -d '\\f'"));
        EXPECT_EQ(lines_of(text, "\n"), lines_of(sheet, "\r\n")) << c.queue;
    }
}

// The PDF of --output NAME.pdf is laid out as the page that the office
// printer prints, on Letter and on A4: the same paper, and each word that
// the text tool reads of the printed page (whose filter's font shows no
// blanks, '=' or '&') at a column of twelve to the inch, within the same
// row of the PDF.
TEST(Spool, APdfFileIsLaidOutAsThePageTheOfficePrinterGives) {
    struct Case {
        std::string queue, device, paper;
    };
    const Case cases[] = {
        {"quorrinth-office", "office.bin", "letter"},
        {"quorrinth-office-a4", "office-a4.bin", "a4"},
    };
    // The row of a word by the middle of its box, six to the inch from the
    // top margin: the fonts differ, and so do the heights of their boxes.
    const auto row_of = [](const Box& w) { return std::floor(((w.y_min + w.y_max) / 2 - 36) / 12); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        const std::string device = kDir + "/out/" + c.device;
        std::remove(device.c_str());
        Folder home;
        for (const bool printed : {true, false}) {
            SessionOptions o = on_the_spool(home);
            o.wrap += " export PRINTER=" + c.queue + " PAPERSIZE=" + c.paper + ";";
            if (!printed) o.args = {"-o", "made.pdf"};
            PtySession s(o);
            to_elf_class_menu(s);
            s.type("5");
            ASSERT_TRUE(exited(s.wait_exit(), 0)) << s.stderr_text();
        }
        wait_for_jobs(c.queue);
        const std::string printed = home.path + "/printed.pdf";
        const std::string made = home.path + "/made.pdf";
        extract_pdf(device, printed);
        std::vector<Box> printed_words, made_words;
        std::vector<std::pair<double, double>> printed_pages, made_pages;
        read_boxes(printed, printed_words, printed_pages);
        read_boxes(made, made_words, made_pages);
        ASSERT_EQ(made_pages.size(), 1u);
        ASSERT_EQ(printed_pages.size(), 1u);
        EXPECT_NEAR(made_pages[0].first, printed_pages[0].first, 0.5);
        EXPECT_NEAR(made_pages[0].second, printed_pages[0].second, 0.5);
        ASSERT_GT(printed_words.size(), 20u);
        for (const Box& p : printed_words) {
            SCOPED_TRACE(testing::Message() << "the printed word at " << p.x_min << "," << p.y_min);
            const double column = (p.x_min - 36) / 6;
            EXPECT_NEAR(column, std::round(column), 0.5 / 6);
            double left = 1e9;
            double right = -1;
            for (const Box& m : made_words) {
                if (row_of(m) != row_of(p)) continue;
                left = std::min(left, m.x_min);
                right = std::max(right, m.x_max);
            }
            EXPECT_LE(left, p.x_min + 0.5);
            EXPECT_GE(right, p.x_max - 0.5);
        }
    }
}

// The spool's text filter writes the job's title into the PDF as bytes
// that readers take for PDFDocEncoding, and the driver's job language takes
// ASCII: a name beyond ASCII titles the job in ASCII, the sheet keeps it.
TEST(Spool, ANameBeyondAsciiTitlesTheJobWithoutGarbling) {
    const std::string device = kDir + "/out/office.bin";
    std::remove(device.c_str());
    Folder home;
    PtySession s(on_the_spool(home));
    to_elf_class_menu(s, "A\xC3\xABl");
    s.type("5");
    ASSERT_TRUE(exited(s.wait_exit(), 0));
    EXPECT_EQ(s.row(6).rfind("PRINTING:     A\xC3\xABl ", 0), 0u) << s.row(6);
    wait_for_jobs("quorrinth-office");
    const std::string job = read_file(device);
    const std::string header = job.substr(0, job.find("%PDF"));
    EXPECT_NE(header.find("@PJL JOB NAME = \"Ael\""), std::string::npos) << header;
    EXPECT_TRUE(std::all_of(header.begin(), header.end(), [](char ch) { return (ch & 0x80) == 0; })) << header;
    const std::string file = home.path + "/sheet.pdf";
    extract_pdf(device, file);
    const std::string info = run("pdfinfo -enc UTF-8 " + file + " 2>/dev/null");
    EXPECT_EQ(info.rfind("Title:           Ael\n", 0), 0u) << info;
    EXPECT_TRUE(std::all_of(info.begin(), info.end(), [](char ch) { return (ch & 0x80) == 0; })) << info;
}

// --printer names the queue, whatever PRINTER says (here a queue that
// would refuse the sheet); a queue that is not there prints nothing, and
// the sheet is kept with lp's reason. A name like an option is a name.
TEST(Spool, ThePrinterOptionChoosesTheQueue) {
    struct Case {
        std::vector<std::string> args;
        std::string queue;   // the queue that prints it; empty: none
        std::string reason;  // why not
    };
    const std::string none = "lp status 1: lp: Error - The printer or class does not exist.";
    const Case cases[] = {
        {{"--printer=quorrinth-office-a4"}, "quorrinth-office-a4", ""},
        {{"-P", "quorrinth-none"}, "", none},
        {{"-P", "-h"}, "", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const std::string device = kDir + "/out/office-a4.bin";
        std::remove(device.c_str());
        Folder home;
        SessionOptions o = on_the_spool(home);
        o.wrap += " export PRINTER=quorrinth-test;";
        o.args = c.args;
        PtySession s(o);
        to_elf_class_menu(s);
        s.type("5");
        // A sheet kept in a file says so in the status; one printed ends well.
        ASSERT_TRUE(exited(s.wait_exit(), c.queue.empty() ? kKeptStatus : 0));
        const std::string err = s.stderr_text();
        if (c.queue.empty()) {
            EXPECT_EQ(read_file(home.path + "/Ael.txt"), elf_sheet());
            EXPECT_EQ(notice(s), "Sheet saved in Ael.txt (" + c.reason + ")");
            EXPECT_EQ(err, saved_line(home.path + "/Ael.txt", c.reason));
            continue;
        }
        const std::string sent = "quorrinth: sheet sent to " + c.queue + " (";
        ASSERT_EQ(err.rfind(sent, 0), 0u) << err;
        EXPECT_TRUE(is_job_of(err.substr(sent.size(), err.size() - 2 - sent.size()), c.queue)) << err;
        wait_for_jobs(c.queue);
        EXPECT_NE(read_file(device).find("%PDF"), std::string::npos) << "the A4 printer printed it";
        EXPECT_NE(access((home.path + "/Ael.txt").c_str(), F_OK), 0);
    }
}

TEST(Spool, ALinePrinterGetsTheSheetByteForByte) {
    // The network printer: a listener on the queue's port, there before the job.
    const int port = std::stoi(read_file(kDir + "/line.port"));
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    ASSERT_EQ(listen(listener, 1), 0);

    Folder home;
    SessionOptions o = on_the_spool(home);
    o.wrap += " export PRINTER=quorrinth-line;";
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    ASSERT_TRUE(exited(s.wait_exit(), 0));
    EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new");
    const std::string err = s.stderr_text();
    const std::string sent = "quorrinth: sheet sent to quorrinth-line (";
    EXPECT_EQ(err.rfind(sent, 0), 0u) << err;
    EXPECT_TRUE(err.size() > sent.size() + 2 &&
                is_job_of(err.substr(sent.size(), err.size() - sent.size() - 2), "quorrinth-line"))
        << err;

    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 20000), 1) << "the spool never called";
    const int printer = accept(listener, nullptr, nullptr);
    std::string got;
    char buf[4096];
    for (;;) {
        pollfd q{printer, POLLIN, 0};
        if (poll(&q, 1, 10000) != 1) break;
        const ssize_t n = read(printer, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    close(printer);
    close(listener);
    EXPECT_EQ(got, elf_sheet());
    wait_for_jobs("quorrinth-line");
    run(kServer + " cancel -a quorrinth-line 2>&1");  // a job left over would call again
}

TEST(Spool, ASheetTheSpoolRefusesIsKeptInAFileWithItsReason) {
    struct Case {
        const char* what;
        std::string printer;  // PRINTER, or empty
        bool no_default;
        std::string reason;
    };
    const Case cases[] = {
        {"a queue that refuses plain text", "quorrinth-test", false,
         "lp status 1: lp: Unsupported document-format \"text/plain\"."},
        {"no default destination", "", true, "lp status 1: lp: Error - No default destination."},
    };
    for (const Case& c : cases) {
        std::optional<NoDefault> no_default;
        if (c.no_default) no_default.emplace();
        Folder home;
        SessionOptions o = on_the_spool(home);
        if (!c.printer.empty()) o.wrap += " export PRINTER=" + c.printer + ";";
        PtySession s(o);
        to_elf_class_menu(s);
        s.type("5");
        ASSERT_TRUE(exited(s.wait_exit(), kKeptStatus)) << c.what;
        EXPECT_EQ(read_file(home.path + "/Ael.txt"), elf_sheet()) << c.what;
        EXPECT_EQ(notice(s), "Sheet saved in Ael.txt (" + c.reason + ")") << c.what;
        EXPECT_EQ(s.stderr_text(), saved_line(home.path + "/Ael.txt", c.reason)) << c.what;
    }
}

TEST(Spool, ASignalWhileTheSpoolHangsEndsTheRunWithTheSheetKept) {
    struct Case {
        const char* what;
        bool stopped_server;
        int signal;
    };
    const Case cases[] = {
        {"an lp that sleeps", false, SIGTERM},
        {"a server that was stopped", true, SIGHUP},
    };
    for (const Case& c : cases) {
        Folder home;
        SessionOptions o = on_the_spool(home);
        if (!c.stopped_server) {
            o.lp = "echo $$ > lp.pid; LD_PRELOAD= exec /bin/sleep 60";  // its clock not frozen
        }
        std::optional<StoppedServer> stopped;
        if (c.stopped_server) stopped.emplace();
        PtySession s(o);
        to_elf_class_menu(s);
        s.type("5");
        ASSERT_TRUE(s.wait_for_text(1, 6, "PRINTING:")) << c.what;
        ASSERT_TRUE(s.wait_until([&] { return !s.children().empty(); })) << c.what << ": lp runs";
        s.signal(c.signal);
        EXPECT_TRUE(killed(s.wait_exit(), c.signal)) << c.what;
        EXPECT_EQ(read_file(home.path + "/Ael.txt"), elf_sheet()) << c.what;
        EXPECT_EQ(notice(s), "Sheet saved in Ael.txt (the run ended before lp had finished)") << c.what;
        EXPECT_EQ(s.stderr_text(), saved_line(home.path + "/Ael.txt", "the run ended before lp had finished"))
            << c.what;
        EXPECT_EQ(s.stty(), s.stty_before()) << c.what;
        if (!c.stopped_server) {
            const pid_t lp = std::stoi(read_file(home.path + "/lp.pid"));
            EXPECT_TRUE(kill(lp, 0) != 0 && errno == ESRCH) << "lp was ended";
        }
    }
}

TEST(Spool, WhenNoFolderTakesTheSheetItGoesToStandardError) {
    // lp fails and says so with escape sequences; the current folder is
    // gone, and so are the home and temporary folders, or not.
    for (const bool home_folder : {true, false}) {
        SCOPED_TRACE(home_folder ? "the home folder takes it" : "no folder takes it");
        Folder home;
        SessionOptions o;
        o.cwd = home.path;
        o.lp = "/bin/cat > /dev/null; printf '\\033[?1049h\\033]0;owned\\007lp: Error - down\\n' >&2; exit 1";
        o.wrap = "/bin/mkdir gone && cd gone && /bin/rmdir ../gone;";
        const std::string none = home.path + "/none";
        o.env = {"HOME=" + (home_folder ? home.path : none), "TMPDIR=" + none};
        PtySession s(o);
        to_elf_class_menu(s);
        s.type("5");
        const std::string reason = "lp status 1: ^[[?1049h^[]0;owned^Glp: Error - down";
        const int status = s.wait_exit();
        if (home_folder) {
            EXPECT_TRUE(exited(status, kKeptStatus));
            EXPECT_EQ(read_file(home.path + "/Ael.txt"), elf_sheet());
            EXPECT_EQ(notice(s), "Sheet saved in " + home.path + "/Ael.txt (" + reason + ")");
            EXPECT_EQ(s.stderr_text(), saved_line(home.path + "/Ael.txt", reason));
        } else {
            EXPECT_TRUE(exited(status, 1));
            EXPECT_EQ(notice(s), "The sheet could not be printed or saved: it is on standard error.");
            const std::string missing = "/Ael.txt: No such file or directory";
            EXPECT_EQ(s.stderr_text(), "quorrinth: the sheet could not be printed (" + reason +
                                           ") or saved (cannot create Ael.txt: No such file or directory; "
                                           "cannot create " +
                                           none + missing + "; cannot create " + none + missing + "); here it is:\n" +
                                           elf_sheet());
        }
        EXPECT_EQ(s.raw_output().find("\x1b[?1049h"), std::string::npos) << "lp's words never act on the terminal";
        EXPECT_EQ(s.raw_output().find("\x1b]0;"), std::string::npos);
        EXPECT_EQ(s.stty(), s.stty_before());
    }
}

}  // namespace quorrinth::e2e

namespace quorrinth::e2e {

// A queue that is paused (cupsdisable) still takes the sheet: the run ends
// well and says that the printer prints it once resumed; resumed, it does.
TEST(SpoolPaused, AJobThatAPausedQueueTookPrintsOnceResumed) {
    const std::string dir = QUORRINTH_CUPS_DIR;
    const std::string server = "CUPS_SERVER=" + dir + "/cups.sock";
    const std::string queue = "quorrinth-office-a4";
    const std::string device = dir + "/out/office-a4.bin";
    std::remove(device.c_str());
    // Paused for the length of the test.
    struct Paused {
        explicit Paused(std::string command) : resume(std::move(command)) {}
        ~Paused() { run(resume + " 2>&1"); }
        std::string resume;
    } paused(server + " cupsenable " + queue);
    ASSERT_EQ(run(server + " cupsdisable " + queue + " 2>&1"), "");

    char tmpl[] = "/tmp/quorrinth-paused-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    SessionOptions o;
    o.lp.reset();
    o.cwd = home;
    o.env = {server, "HOME=" + home};
    o.wrap = "unset PRINTER LPDEST;";
    o.args = {"-P", queue};
    PtySession s(o);
    to_elf_class_menu(s);
    s.type("5");
    ASSERT_TRUE(exited(s.wait_exit(), 0)) << s.stderr_text();
    EXPECT_EQ(s.text_at(1, 8, 14), "To hear of new") << notice_text(s);
    const std::string err = s.stderr_text();
    const std::string sent = "quorrinth: sheet sent to " + queue + " (";
    const std::string rest = "); the printer is paused, and prints it once resumed\n";
    ASSERT_TRUE(err.starts_with(sent) && err.ends_with(rest)) << err;
    const std::string id = err.substr(sent.size(), err.size() - sent.size() - rest.size());
    EXPECT_TRUE(id.starts_with(queue + "-")) << id;
    EXPECT_NE(run(server + " lpstat -W not-completed -o " + queue).find(id + " "), std::string::npos) << id << " waits";
    EXPECT_EQ(files_in(home), std::vector<std::string>{}) << "no sheet kept";

    run(paused.resume + " 2>&1");
    const std::string printed = wait_for_file(
        device, [](const std::string& job) { return job.find("%%EOF") != std::string::npos; }, 20000);
    EXPECT_NE(printed.find("%PDF"), std::string::npos) << "printed once resumed";
    std::filesystem::remove_all(home);
}

}  // namespace quorrinth::e2e
