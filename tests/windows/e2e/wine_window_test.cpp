// quorrinth.exe in a console window of its own, as a double-click in
// Explorer starts it: wine shows the window on an X display of the test's
// own, and the window is read and typed into from outside (console_peek).
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/windows/e2e/wine_support.hpp"

namespace quorrinth::e2e {

namespace {

// An X display of the test's own, on which wine shows a new console as a
// window, as Windows does for a program double-clicked in Explorer.
class XDisplay {
public:
    XDisplay() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display's number once it takes clients.
        char buf[16] = {};
        std::size_t n = 0;
        while (n + 1 < sizeof buf) {
            const ssize_t r = read(ready[0], buf + n, 1);
            if (r <= 0 || buf[n] == '\n') break;
            n += static_cast<std::size_t>(r);
        }
        close(ready[0]);
        if (n > 0) name_ = ":" + std::string(buf, n);
    }
    ~XDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    const std::string& name() const { return name_; }  // empty when Xvfb did not start

private:
    pid_t pid_ = -1;
    std::string name_;
};

// quorrinth.exe as a double-click starts it: copied into a folder of its
// own (as unpacked from the archive) and opened the way Explorer opens a
// file, in a new console window on `display`. It is a screen to walk (see
// walk()): what it shows is read whole at each look.
class OwnWindow {
public:
    OwnWindow(const XDisplay& display, const std::vector<std::string>& args) {
        char folder[] = "/tmp/quorrinth-window-XXXXXX";
        folder_ = mkdtemp(folder);
        std::filesystem::copy_file(QUORRINTH_BINARY, folder_ + "/quorrinth.exe");
        SessionOptions o = wine_run();
        o.argv = {QUORRINTH_WINE, "start", "/wait", "/unix", folder_ + "/quorrinth.exe"};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.env.push_back("DISPLAY=" + display.name());
        session_ = std::make_unique<PtySession>(o);
    }
    ~OwnWindow() {
        if (session_->wait_exit(0) == -1) type("\x03");  // Ctrl-C: the window goes
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    // Looks at the window until it shows `drawn` (the console writes a
    // screen's cells at once), or until the program ends.
    bool wait_for(const Shown& drawn, int timeout_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            look();
            if (shows(drawn)) return true;
            if (session_->wait_exit(0) != -1 || std::chrono::steady_clock::now() > end) return false;
        }
    }
    // Looks at the window until it shows `text` anywhere, or until the
    // program ends.
    bool wait_for_text(const std::string& text, int timeout_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            look();
            if (shown().find(text) != std::string::npos) return true;
            if (session_->wait_exit(0) != -1 || std::chrono::steady_clock::now() > end) return false;
        }
    }
    // What the last look saw, a row a line.
    std::string shown() const {
        std::string out;
        for (const std::string& row : rows_) out += row + "\n";
        return out;
    }
    // What the last look saw at a place; a colour is read when it is asked
    // for.
    bool shows(const Shown& w) {
        const std::size_t at = static_cast<std::size_t>(w.x - 1);
        const std::string row = w.y <= static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(w.y - 1)] : "";
        if (row.size() < at || row.compare(at, w.text.size(), w.text) != 0) return false;
        if (w.fg == kAnyColour) return true;
        if (colours_.empty()) colours_ = lines(console_peek("colours"));
        const std::string& cells = w.y <= static_cast<int>(colours_.size()) ? colours_[w.y - 1] : "";
        return cells.size() >= 2 * at + 2 && std::stoi(cells.substr(2 * at + 1, 1), nullptr, 16) == w.fg;
    }
    void type(const std::string& keys) {
        if (!keys.empty()) console_peek("type '" + keys + "'");
    }
    std::string saw() {
        return "the program " + ended(session_->wait_exit(0)) + "; " + the_server() + "; the window:\n" + shown();
    }
    int wait_exit(int timeout_ms) { return session_->wait_exit(timeout_ms); }
    const std::string& folder() const { return folder_; }

private:
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    void look() {
        rows_ = lines(console_peek("text"));
        colours_.clear();
    }

    std::string folder_;
    std::unique_ptr<PtySession> session_;
    std::vector<std::string> rows_;
    std::vector<std::string> colours_;
};

}  // namespace

// Double-clicked, the program is alone in a window that closes when it
// ends: the window stays with the last screen, and what the run said,
// until a key; Ctrl-C ends the run and the window at once. While it runs
// the window is titled "Quorrinth", and its own title comes back at the
// end.
TEST(WineOwnWindow, StaysAtTheEndUntilAKey) {
    const XDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string file;                // where the sheet is, in the window's folder
        std::vector<std::string> lines;  // what the window shows at the end, in order
        int status;
    };
    const std::string closing = "Press any key to close this window.";
    const Case cases[] = {
        {"no printer",
         {},
         "Ael.txt",
         {"Sheet saved in Ael.txt (there is no default printer)", "and Quorrinth Encounter Tables.", closing},
         kKeptStatus},
        {"--output",
         {"--output", "sheet.txt"},
         "sheet.txt",
         {"and Quorrinth Encounter Tables.", "quorrinth: the sheet was saved in {folder}\\sheet.txt", closing},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnWindow w(display, c.args);
        ASSERT_TRUE(walk(w, to_the_class_menu()));
        EXPECT_EQ(console_peek("title"), "Quorrinth\n");
        w.type("5");
        ASSERT_TRUE(w.wait_for_text(closing, 30000)) << w.saw();
        const std::string screen = w.shown();
        std::size_t at = 0;
        for (std::string line : c.lines) {
            if (const std::size_t f = line.find("{folder}"); f != std::string::npos) {
                line.replace(f, 8, windows_path(w.folder()));
            }
            at = screen.find(line, at);
            ASSERT_NE(at, std::string::npos) << "no \"" << line << "\" in its place:\n" << screen;
        }
        EXPECT_EQ(console_peek("title"), windows_path(w.folder()) + "\\quorrinth.exe\n");
        EXPECT_EQ(read_file(w.folder() + "/" + c.file), elf_sheet());
        EXPECT_EQ(w.wait_exit(0), -1) << "the window closed before a key";
        w.type("q");
        const int status = w.wait_exit(15000);
        EXPECT_TRUE(exited(status, c.status)) << "the program " << ended(status);
    }

    OwnWindow w(display, {});
    ASSERT_TRUE(walk(w, {{{29, 22, "Press any key to begin"}, {}, "\x03"}}));
    const int status = w.wait_exit(15000);
    EXPECT_TRUE(exited(status, kControlCExitCode)) << "the program " << ended(status);
}

}  // namespace quorrinth::e2e
