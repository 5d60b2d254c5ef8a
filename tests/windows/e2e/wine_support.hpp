// What the cases of quorrinth.exe under wine share: how wine is started,
// paths as wine's programs see them, the run's screens as steps that are
// checked as soon as they are drawn, and what a case saw when it fails.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "console/colour.hpp"
#include "console/visible.hpp"
#include "tests/posix/e2e/e2e_support.hpp"
#include "windows/exit_status.hpp"

namespace quorrinth::e2e {

// STATUS_CONTROL_C_EXIT as wine's exit status: Ctrl-C, Ctrl-Break or the
// window closing ended the run.
inline constexpr int kControlCExitCode = 0x3A;

// The program under wine, its clock frozen like the other end-to-end
// tests' (the time library reaches it through wine's loader), the print
// spool named by `cups_server`, the command line read as UTF-8.
inline SessionOptions wine_run(const std::string& cups_server = "/nonexistent/cups.sock") {
    SessionOptions o;
    o.argv = {QUORRINTH_WINE, QUORRINTH_BINARY};
    o.env = {std::string("WINEPREFIX=") + QUORRINTH_WINE_PREFIX,
             "WINEDEBUG=-all",
             std::string("LD_PRELOAD=") + kFakeTimeLibrary,
             std::string("FAKETIME=") + kFrozenTime,
             "CUPS_SERVER=" + cups_server,
             "LC_ALL=C.UTF-8"};
    o.lp.reset();  // wine needs the machine's PATH; the program never runs lp
    return o;
}

// The same with standard output and standard error sent into files of
// the session's folder, o.txt and e.txt.
inline SessionOptions wine_run_into_files() {
    SessionOptions o = wine_run();
    o.argv.insert(o.argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" > o.txt 2> e.txt"});
    return o;
}

// What `command` writes on its standard output.
inline std::string output_of(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// A line with its runs of spaces made one, and none at its ends.
inline std::string squeezed(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    std::string out;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// A path of this machine as wine's programs see it, on the drive Z:.
inline std::string windows_path(const std::string& path) {
    std::string out = "Z:" + path;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// Text with CR LF line ends.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

// The running program's console, seen and typed into from outside (see
// console_peek.cpp): what it answers.
inline std::string console_peek(const std::string& what) {
    return output_of(std::string("WINEPREFIX=") + QUORRINTH_WINE_PREFIX + " WINEDEBUG=-all " + QUORRINTH_WINE + " " +
                     QUORRINTH_CONSOLE_PEEK + " " + what + " 2>/dev/null");
}

// Processes still running the program.
inline int programs_left() {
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

// How a wait status says a program ended.
inline std::string ended(int status) {
    if (status < 0) return "did not end";
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("was killed by ") + strsignal(WTERMSIG(status));
    return "ended with wait status " + std::to_string(status);
}

// Whether the prefix's wine server, which wine-prefix.sh started and
// named in PREFIX.server-pid, still runs: a program whose server goes
// away under it ends at once, with status 1 and not a word.
inline std::string the_server() {
    std::string pid = read_file(std::string(QUORRINTH_WINE_PREFIX) + ".server-pid");
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
        return "no wine server was started for the prefix";
    }
    const std::string stat = read_file("/proc/" + pid + "/stat");
    const std::size_t state = stat.find(") ");
    const bool runs = stat.find("(wineserver") != std::string::npos && state != std::string::npos &&
                      stat.compare(state + 2, 1, "Z") != 0;
    return "the prefix's wine server (process " + pid + ") " + (runs ? "runs" : "has ended");
}

// What a session saw: how the program ended (when it has), what it wrote
// on standard error and standard output (when they are pipes), whether
// the wine server runs, and the screen's rows that hold anything.
inline std::string what_it_saw(PtySession& s) {
    std::string out = "the program " + ended(s.wait_exit(0)) + "; " + the_server();
    out += "\nstandard error: \"" + visible(s.stderr_text()) + "\"";
    out += "\nstandard output: \"" + visible(s.stdout_text()) + "\"";
    out += "\nthe screen, the cursor at " + std::to_string(s.cursor_x()) + "," + std::to_string(s.cursor_y()) +
           (s.cursor_visible() ? "" : " (hidden)") + ":\n";
    for (int y = 1; y <= 25; ++y) {
        if (!squeezed(s.row(y)).empty()) out += std::to_string(y) + "|" + s.row(y) + "\n";
    }
    return out;
}

// A text the screen shows at a place (from 1), and the colour of its
// first cell where that matters.
inline constexpr int kAnyColour = -3;
struct Shown {
    int x;
    int y;
    std::string text;
    int fg = kAnyColour;
};

// One screen of a run: what shows once it is drawn, what else it must
// show, and the keys that answer it, typed once it has been checked.
struct Step {
    Shown drawn;
    std::vector<Shown> shows{};
    std::string keys{};
};

// The screens of a run on the pseudo-terminal.
class PtyScreen {
public:
    explicit PtyScreen(PtySession& s) : s_(s) {}
    // Waits until the screen shows `drawn` and wine's console has finished
    // the update that drew it (it hides the cursor while it draws), or
    // until the program ends.
    bool wait_for(const Shown& drawn, int timeout_ms) {
        bool found = false;
        s_.wait_until(
            [&] {
                found = s_.cursor_visible() && shows(drawn);
                return found || s_.wait_exit(0) != -1;
            },
            timeout_ms);
        return found;
    }
    bool shows(const Shown& w) const {
        return s_.text_at(w.x, w.y, w.text.size()) == w.text && (w.fg == kAnyColour || s_.fg(w.x, w.y) == w.fg);
    }
    void type(const std::string& keys) { s_.type(keys); }
    std::string saw() { return what_it_saw(s_); }

private:
    PtySession& s_;
};

// Walks a run's screens: each is waited for, checked at once and answered.
// A screen that is not the one expected, or a program that ends instead,
// fails the case there and then, with what it saw.
template <typename Screen>
::testing::AssertionResult walk(Screen& screen, const std::vector<Step>& steps, int timeout_ms = 30000) {
    for (const Step& step : steps) {
        if (!screen.wait_for(step.drawn, timeout_ms)) {
            return ::testing::AssertionFailure() << "no screen with \"" << step.drawn.text << "\" at " << step.drawn.x
                                                 << "," << step.drawn.y << "; " << screen.saw();
        }
        for (const Shown& w : step.shows) {
            if (!screen.shows(w)) {
                return ::testing::AssertionFailure()
                       << "the screen with \"" << step.drawn.text << "\" has no \"" << w.text << "\" at " << w.x << ","
                       << w.y << (w.fg == kAnyColour ? "" : " in colour " + std::to_string(w.fg)) << "; "
                       << screen.saw();
            }
        }
        screen.type(step.keys);
    }
    return ::testing::AssertionSuccess();
}

// From the title screen to the class menu of a Gold Elf of the Forgotten
// Realms, `name` typed at the title screen; with the frozen clock, '5'
// then makes the Magic-User "Ael". The scores are checked on their screen
// and the Magic-User must be open (red).
inline std::vector<Step> to_the_class_menu(const std::string& name = "Ael") {
    return {
        {{29, 22, "Press any key to begin"}, {}, name + "\r"},
        {{20, 21, "COMELINESS:"},
         {{20, 15, "STRENGTH:       4"},
          {20, 16, "INTELLIGENCE:   17"},
          {20, 17, "WISDOM:         6"},
          {20, 18, "DEXTERITY:      12"},
          {20, 19, "CONSTITUTION:   3"},
          {20, 20, "CHARISMA:       3"},
          {20, 21, "COMELINESS:     17"}},
         "y"},
        {{15, 20, "What race is the character?"}, {}, "2"},
        {{20, 10, "What world is the elf from?"}, {}, "2"},
        {{20, 10, "1              Gold Elf"}, {}, "1"},
        {{20, 14, "5              Magic-User", kRed}},
    };
}

// The whole run of the Magic-User "Ael", to its class.
inline std::vector<Step> the_magic_user(const std::string& name = "Ael") {
    std::vector<Step> steps = to_the_class_menu(name);
    steps.back().keys = "5";
    return steps;
}

}  // namespace quorrinth::e2e
