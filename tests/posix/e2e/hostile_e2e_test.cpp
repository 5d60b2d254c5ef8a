// The hostile matrix: what a careless user, a broken machine and a script
// can do to a run, each case a row (its setup, its keys, its expectation)
// on the real program and terminal. Every row is held to the same promise,
// as far as it applies:
// - the terminal is given back: its modes, read from the pty itself, as
//   they were, the cursor shown and below the last screen;
// - the run ends by itself within a bound, or waits only where it should;
// - no sheet is lost silently: it is printed, kept in a file, or on
//   standard error;
// - what it says is one line, its control characters made visible;
// - the exit status is one that the manual page lists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "run/run.hpp"
#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

namespace fs = std::filesystem;

// The keys of the whole run of the elf Magic-User "Ael".
const std::string kKeys = "Ael\ry2215";
constexpr int kBoundMs = 10000;       // a run that is not meant to wait ends within this
constexpr int kSpoolBoundMs = 40000;  // one whose spool never answers: its 30 seconds, and some

// The folders of one case: where it runs, its HOME and its TMPDIR, under
// a folder of its own that goes at the end. Open to every user, so that a
// case can run as an unprivileged one.
struct Folders {
    Folders() {
        char tmpl[] = "/tmp/quorrinth-hostile-XXXXXX";
        base = mkdtemp(tmpl);
        chmod(base.c_str(), 0755);
        cwd = base + "/cwd";
        home = base + "/home";
        tmp = base + "/tmp";
        for (const std::string& d : {cwd, home, tmp}) {
            mkdir(d.c_str(), 0777);
            chmod(d.c_str(), 0777);
        }
    }
    ~Folders() {
        std::error_code ec;
        for (const std::string& d : {cwd, home, tmp}) chmod(d.c_str(), 0777);
        fs::remove_all(base, ec);
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    // `text` with {cwd}, {home}, {tmp} and {base} as these folders.
    std::string expand(std::string text) const {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"{cwd}", cwd}, {"{home}", home}, {"{tmp}", tmp}, {"{base}", base}}) {
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
        }
        return text;
    }

    std::string base, cwd, home, tmp;
};

// How a run is set up: the session, and what the program runs under.
struct Setting {
    SessionOptions o;
    std::vector<std::string> prefix;          // commands that run the program (setpriv, prlimit, unshare)
    std::string wrap;                         // shell words run before it, in its process
    std::vector<std::string> args;            // its command line ({cwd}, {home}... expanded)
    std::string preload;                      // a library preloaded into it besides the clock's
    bool frozen = true;                       // false: a clock that starts at the same second and runs
    bool unprivileged = false;                // run as the user nobody
    std::string skip;                         // why the case cannot run here, if it cannot
    std::vector<std::function<void()>> undo;  // at the end, whatever happens
};

// Where the sheet goes; Terminal: standard error was the terminal;
// Output: the file the command line named.
enum class Sheet { None, Printed, File, Stderr, Terminal, Output };

struct Expect {
    // The exit status, when no signal ends the run; unset, the one of a
    // whole run: kKeptStatus for a sheet kept in a file, 0 for one that
    // got where it was sent.
    std::optional<int> status;
    int signal = 0;  // the signal that ends it
    Sheet sheet = Sheet::File;
    // The file the sheet is kept in, or the job the stand-in lp made;
    // "{notice}": the file that the notice names.
    std::string where = "{cwd}/Ael.txt";
    std::string name = "Ael";           // the name on the sheet
    bool golden = true;                 // the sheet is the frozen clock's Ael, byte for byte
    std::string message;                // standard error, but for the sheet's own lines
    std::optional<std::string> notice;  // the line under the printing notice
    bool drawn = true;                  // false: refused before anything was drawn
    bool cursor_below = true;           // the terminal ends at its full size
    int bound_ms = kBoundMs;
};

struct Case {
    std::string name;
    std::function<void(Setting&, const Folders&)> setup;
    std::function<void(PtySession&, const Folders&)> keys;
    Expect expect;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// --- setups ---

// The frozen second as seconds since the epoch, for the running clock.
long long frozen_seconds() {
    std::tm tm{};
    strptime(kFrozenTime, "%Y-%m-%d %H:%M:%S", &tm);
    return static_cast<long long>(timegm(&tm));
}

// A copy of `file` that every user may read and run: the build folder
// may lie in a folder closed to other users (a clone in a new temporary
// folder is). One folder for the whole test program, gone at its end.
std::string open_copy(const std::string& file) {
    struct Folder {
        std::string path;
        Folder() {
            char tmpl[] = "/tmp/quorrinth-hostile-programs-XXXXXX";
            path = mkdtemp(tmpl);
            chmod(path.c_str(), 0755);
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    const std::string copy = folder.path + "/" + fs::path(file).filename().string();
    std::error_code ec;
    if (!fs::exists(copy)) fs::copy_file(file, copy, ec);
    chmod(copy.c_str(), 0755);
    return copy;
}

SessionOptions options_of(Setting& st, const Folders& f) {
    SessionOptions o = st.o;
    if (o.cwd.empty()) o.cwd = f.cwd;
    // The clock is set for the program alone, not for the commands that
    // run it (the time library's shared memory, made by a command as
    // root, would be closed to a program run as another user).
    std::string clock;
    const std::string also = st.preload.empty() ? std::string() : ":" + st.preload;
    if (st.frozen) {
        clock = std::string("export LD_PRELOAD=") + kFakeTimeLibrary + also + " FAKETIME='" + kFrozenTime + "';";
    } else {
        // Not the time library: it would itself take a descriptor that is closed.
        const std::string shift = st.unprivileged ? open_copy(QUORRINTH_CLOCK_SHIFT) : QUORRINTH_CLOCK_SHIFT;
        clock = std::string("export LD_PRELOAD=") + shift + also +
                " QUORRINTH_CLOCK_START=" + std::to_string(frozen_seconds()) + ";";
    }
    o.argv = st.prefix;
    for (const std::string& a : {std::string("/bin/sh"), std::string("-c"), st.wrap + clock + " exec \"$0\" \"$@\"",
                                 st.unprivileged ? open_copy(program_path()) : program_path()})
        o.argv.push_back(a);
    for (const std::string& a : st.args) o.argv.push_back(f.expand(a));
    std::vector<std::string> env = {"HOME=" + f.home, "TMPDIR=" + f.tmp};
    env.insert(env.end(), o.env.begin(), o.env.end());
    o.env = env;
    return o;
}

void write_file(const std::string& path, const std::string& text, mode_t mode = 0644) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    chmod(path.c_str(), mode);
}

// The program as the unprivileged user `nobody`, where the tests run as
// root (permissions and some limits do not bind root).
void as_unprivileged(Setting& st) {
    if (geteuid() != 0) return;
    st.unprivileged = true;
    st.prefix.insert(st.prefix.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
}

void with_limit(Setting& st, const std::string& limit) {
    for (const std::string& a : {std::string("/usr/bin/prlimit"), limit, std::string("--")}) st.prefix.push_back(a);
}

void read_only(const std::string& folder) { chmod(folder.c_str(), 0555); }

// An lp that takes the whole job into the file `job` and ends well.
constexpr const char* kGoodLp = "/bin/cat > job";
// An lp that takes the job, then waits at the gate (a fifo) until a test
// opens it.
constexpr const char* kGatedLp = "/bin/cat > job.part; /bin/mv job.part job; read x < gate";

void gated_lp(Setting& st, const Folders& f) {
    st.o.lp = kGatedLp;
    mkfifo((f.cwd + "/gate").c_str(), 0666);
}

// Opens the gate of the gated lp, once it waits there.
bool open_gate(PtySession& s, const Folders& f) {
    const std::string gate = f.cwd + "/gate";
    return s.wait_until([&] {
        const int fd = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return false;
        const bool done = ::write(fd, "\n", 1) == 1;
        ::close(fd);
        return done;
    });
}

// --- the run's steps ---

struct Step {
    const char* name;
    std::size_t typed;  // how many of kKeys reach it
    int x, y;
    const char* shows;
};

const Step kSteps[] = {
    {"Title", 0, 29, 22, "Press any key to begin"},      {"Name", 1, 5, 12, "Input character's name: A"},
    {"Scores", 4, 20, 15, "STRENGTH:       4"},          {"Race", 5, 15, 20, "What race is the character?"},
    {"World", 6, 20, 10, "What world is the elf from?"}, {"Subrace", 7, 20, 10, "1              Gold Elf"},
    {"Class", 8, 20, 14, "5              Magic-User"},   {"Printing", 9, 1, 6, "PRINTING:"},
};

bool is_printing(const Step& step) { return step.typed == kKeys.size(); }

// From the start to `step`; at the printing, once the gated lp has the job.
void reach(PtySession& s, const Folders& f, const Step& step) {
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin")) << s.row(22) << s.stderr_text();
    s.type(kKeys.substr(0, step.typed));
    ASSERT_TRUE(s.wait_for_text(step.x, step.y, step.shows)) << step.name << ": " << s.row(step.y);
    if (is_printing(step)) {
        ASSERT_TRUE(s.wait_until([&] { return access((f.cwd + "/job").c_str(), F_OK) == 0; })) << "lp has the job";
    }
}

// The rest of the run after `step`.
void finish(PtySession& s, const Folders& f, const Step& step) {
    if (is_printing(step)) {
        EXPECT_TRUE(open_gate(s, f));
    } else {
        s.type(kKeys.substr(step.typed));
    }
}

void type_all(PtySession& s, const std::string& keys) {
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin")) << s.row(22) << s.stderr_text();
    s.type(keys);
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// --- the promise ---

// The line under the printing notice, whole when it wraps.
std::string notice_of(const PtySession& s) { return notice_text(s); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A line of standard error that says where the sheet went.
bool is_sheet_line(const std::string& line) {
    return line.starts_with("quorrinth: sheet sent to ") || line.starts_with("quorrinth: the sheet was saved in ");
}

bool has_control(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto ch = static_cast<unsigned char>(line[i]);
        if (ch < 0x20 || ch == 0x7f) return true;
        if (ch == 0xc2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(line[i + 1]) <= 0x9f)
            return true;  // a C1 control
    }
    return false;
}

// The sheets named after `name` in the case's folders.
std::vector<std::string> sheets_named(const Folders& f, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& d : {f.cwd, f.home, f.tmp}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(d, ec)) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with(name) && file.ends_with(".txt")) found.push_back(entry.path().string());
        }
    }
    return found;
}

void expect_the_sheet(const std::string& sheet, const Expect& e, const std::string& where) {
    if (e.golden) {
        EXPECT_EQ(sheet, elf_sheet()) << where;
    } else {
        EXPECT_NE(sheet.find("NAME:        " + e.name + "\r\n"), std::string::npos) << where << ":\n" << sheet;
    }
}

// Where the sheet went: the job the stand-in lp made, the file, or
// standard error; nowhere else, and nothing half written.
void expect_sheet_accounted_for(PtySession& s, const Folders& f, const Expect& e) {
    const std::string err = s.stderr_text();
    std::string kept_in;  // the file's absolute path, for a sheet kept in one
    switch (e.sheet) {
    case Sheet::None:
        EXPECT_EQ(sheets_named(f, "Ael").size(), 0u) << "no character, no sheet";
        EXPECT_NE(access((f.cwd + "/job").c_str(), F_OK), 0) << "no job";
        break;
    case Sheet::Printed:
        expect_the_sheet(read_file(f.expand(e.where)), e, e.where);
        EXPECT_EQ(sheets_named(f, "Ael").size(), 0u) << "no file when the spool took the sheet";
        break;
    case Sheet::File: {
        std::string where = f.expand(e.where);
        if (e.where == "{notice}") {
            const std::string n = notice_of(s);
            const std::size_t from = std::string("Sheet saved in ").size();
            where = n.starts_with("Sheet saved in ") ? n.substr(from, n.find(" (") - from) : "(none: " + n + ")";
            if (!where.starts_with("/")) where = f.cwd + "/" + where;
        }
        expect_the_sheet(read_file(where), e, where);
        if (e.where == "{notice}" && where.starts_with("/tmp/")) std::remove(where.c_str());
        kept_in = std::filesystem::weakly_canonical(where).string();
        break;
    }
    case Sheet::Output:
        expect_the_sheet(read_file(f.expand(e.where)), e, e.where);
        EXPECT_EQ(sheets_named(f, "Ael").size(), 0u) << "no file but the one named";
        EXPECT_NE(access((f.cwd + "/job").c_str(), F_OK), 0) << "nothing printed";
        break;
    case Sheet::Stderr: {
        const std::size_t line_end = err.find('\n');
        const std::string sheet = line_end == std::string::npos ? std::string() : err.substr(line_end + 1);
        expect_the_sheet(sheet, e, "standard error");
        EXPECT_EQ(sheets_named(f, "Ael").size(), 0u) << "no half sheet";
        EXPECT_EQ(notice_of(s), "The sheet could not be printed or saved: it is on standard error.");
        break;
    }
    case Sheet::Terminal: {
        // As the terminal got it, its line ends made CR LF.
        std::string raw;
        for (char ch : s.raw_output()) {
            if (ch != '\r') raw += ch;
        }
        const std::string line = f.expand(e.message) + "\n";
        const std::size_t said = raw.find(line);
        ASSERT_NE(said, std::string::npos) << "its line on the terminal";
        EXPECT_NE(raw.find("\nNAME:        " + e.name + "\n", said), std::string::npos) << raw.substr(said);
        EXPECT_EQ(sheets_named(f, "Ael").size(), 0u) << "no half sheet";
        break;
    }
    }
    // One line among standard error's says where the sheet went: the queue
    // and job, or the file by its absolute path.
    std::vector<std::string> told;
    for (const std::string& line : lines_of(err)) {
        if (is_sheet_line(line)) told.push_back(line);
    }
    if (told.empty()) {
        // Standard error closed: the terminal took its place.
        std::string raw;
        for (char ch : s.raw_output()) {
            if (ch != '\r') raw += ch;
        }
        for (const std::string& line : lines_of(raw)) {
            for (const char* lead : {"quorrinth: sheet sent to ", "quorrinth: the sheet was saved in "}) {
                if (const std::size_t at = line.find(lead); at != std::string::npos) told.push_back(line.substr(at));
            }
        }
    }
    if (e.sheet == Sheet::Printed) {
        ASSERT_EQ(told.size(), 1u) << err;
        EXPECT_TRUE(told[0].starts_with("quorrinth: sheet sent to ")) << told[0];
    } else if (e.sheet == Sheet::Output) {
        ASSERT_EQ(told.size(), 1u) << err;
        const fs::path named = f.expand(e.where);  // by the folder's real path; a link is named as such
        EXPECT_EQ(told[0], "quorrinth: the sheet was saved in " +
                               (fs::weakly_canonical(named.parent_path()) / named.filename()).string());
    } else if (e.sheet == Sheet::File && !kept_in.empty()) {
        ASSERT_EQ(told.size(), 1u) << err;
        EXPECT_TRUE(told[0].starts_with("quorrinth: the sheet was saved in " + kept_in + " (")) << told[0];
    } else if (e.sheet != Sheet::File) {
        EXPECT_EQ(told.size(), 0u) << err;
    }
}

// What the program said on standard error, but for the sheet itself and
// the line that says where it went.
std::string message_of(const std::string& err, const Expect& e) {
    std::string said = err;
    if (e.sheet == Sheet::Stderr) said = said.substr(0, said.find('\n') + 1);
    std::string out;
    for (const std::string& line : lines_of(said)) {
        if (!is_sheet_line(line)) out += line + "\n";
    }
    return out;
}

bool listed_status(int status) {
    if (status < 0) return false;
    if (WIFSIGNALED(status)) return true;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return code == 0 || code == 1 || code == kKeptStatus;
}

int status_of(const Expect& e) { return e.status.value_or(e.sheet == Sheet::File ? kKeptStatus : 0); }

void expect_the_promise(PtySession& s, const Folders& f, const Expect& e) {
    const int status = s.wait_exit(e.bound_ms);
    ASSERT_NE(status, -1) << "the run did not end by itself within " << e.bound_ms << " ms";
    EXPECT_TRUE(listed_status(status)) << "status " << status << " is not one the manual page lists";
    if (e.signal != 0) {
        EXPECT_TRUE(killed(status, e.signal)) << "status " << status << ", not killed by " << e.signal;
    } else {
        EXPECT_TRUE(exited(status, status_of(e))) << "status " << status << ", not exit " << status_of(e);
    }

    EXPECT_EQ(s.stty(), s.stty_before()) << "the terminal's modes";
    if (e.drawn) {
        EXPECT_TRUE(s.cursor_visible());
        if (e.cursor_below) {
            EXPECT_EQ(s.cursor_x(), 1);
            for (int y = s.cursor_y(); y <= 25; ++y)
                EXPECT_EQ(s.row(y), std::string(80, ' ')) << "row " << y << " at or below the cursor";
        }
    } else {
        EXPECT_EQ(s.raw_output(), "") << "nothing drawn";
    }

    const std::string err = s.stderr_text();
    const std::string said = message_of(err, e);
    const bool on_stderr = !e.message.empty() && e.sheet != Sheet::Terminal;
    EXPECT_EQ(said, on_stderr ? f.expand(e.message) + "\n" : std::string());
    EXPECT_LE(lines_of(said).size(), 1u) << said;
    EXPECT_FALSE(has_control(said.empty() ? said : said.substr(0, said.size() - 1))) << said;
    if (e.notice) {
        const std::string n = notice_of(s);
        EXPECT_EQ(n, f.expand(*e.notice));
        EXPECT_FALSE(has_control(n));
    }
    expect_sheet_accounted_for(s, f, e);
}

// Runs one case, held to the promise.
void run_case(const Case& c) {
    Folders f;
    Setting st;
    st.o.lp = "";  // no lp, unless the case has one
    if (c.setup) c.setup(st, f);
    struct Undo {
        std::vector<std::function<void()>>& steps;
        ~Undo() {
            for (auto& step : steps) step();
        }
    } undo{st.undo};
    if (!st.skip.empty()) GTEST_SKIP() << st.skip;
    PtySession s(options_of(st, f));
    if (c.keys) c.keys(s, f);
    if (::testing::Test::HasFatalFailure()) return;
    expect_the_promise(s, f, c.expect);
}

// --- the cases ---

Expect ended_by(int sig, Sheet sheet = Sheet::None) {
    Expect e;
    e.signal = sig;
    e.sheet = sheet;
    return e;
}

Expect input_ended() {
    Expect e;
    e.status = 1;
    e.sheet = Sheet::None;
    e.message = "quorrinth: the input ended before the character was finished";
    return e;
}

Expect refused(const std::string& message) {
    Expect e = input_ended();
    e.message = message;
    e.drawn = false;
    return e;
}

Expect saved(const std::string& where, const std::string& notice) {
    Expect e;
    e.where = where;
    if (!notice.empty()) e.notice = notice;
    return e;
}

Expect on_stderr(const std::string& message) {
    Expect e;
    e.status = 1;
    e.sheet = Sheet::Stderr;
    e.message = message;
    return e;
}

Expect named(Expect e, const std::string& name, const std::string& file) {
    e.name = name;
    e.golden = false;
    e.where = file == "{notice}" ? file : "{cwd}/" + file;
    return e;
}

std::string repeated(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

const auto kWholeRun = [](PtySession& s, const Folders&) { type_all(s, kKeys); };

// 1. Input.
std::vector<Case> input_cases() {
    std::vector<Case> cases;
    // Noise that every menu ignores, and that rolls the same scores again.
    const std::string c0 = "\x01\x02\x04\x05\x07\x08\x0b\x0c\x0e\x0f\x10\x11\x12\x13\x14\x16\x17\x18\x19\x1d\x1e\x1f";
    const std::string c1 = "\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f\x9b\x90\x9d";
    const std::string escapes = "\x1b[A\x1b[1;5D\x1b[200~x\x1b[201~\x1bOP\x1b[15~\x1b[" + std::string(300, '9') +
                                "m\x1b[?1049h\x1b\x1b[B";
    const std::string bad_utf8 = "\xff\xfe\xc3\x28\xe2\x82\xf0\x9f\x98\xed\xa0\x80\xc0\xaf";
    const auto at_every_menu = [](const std::string& noise) {
        return [noise](PtySession& s, const Folders&) {
            type_all(s, "Ael\r");
            for (const char* key : {"y", "2", "2", "1", "5"}) s.type(noise + key);
        };
    };
    cases.push_back({"C0Controls", nullptr, at_every_menu(c0 + "\r\n\t\x7f"), {}});
    cases.push_back({"C1Controls", nullptr, at_every_menu(c1), {}});
    cases.push_back({"EscapeSequences", nullptr, at_every_menu(escapes), {}});
    std::string nuls = "A_e_l_\r_y_2_2_1_5";  // a NUL byte after each key
    for (char& ch : nuls) ch = ch == '_' ? '\0' : ch;
    cases.push_back({"NulBytes", nullptr, [nuls](PtySession& s, const Folders&) { type_all(s, nuls); }, {}});
    cases.push_back({"InvalidUtf8", nullptr, at_every_menu(bad_utf8), {}});
    cases.push_back({"InvalidUtf8InTheName", nullptr,
                     [bad_utf8](PtySession& s, const Folders&) { type_all(s, "A" + bad_utf8 + "l\ry2215"); },
                     named({}, "A" + bad_utf8 + "l", "{notice}")});
    std::string paste;
    while (paste.size() < 10240) paste += c0 + escapes + bad_utf8 + "089xyz";
    for (const bool piped : {false, true}) {
        cases.push_back({piped ? "APasteOf10KBThroughAPipe" : "APasteOf10KB",
                         [piped](Setting& st, const Folders&) { st.o.keys_from_pipe = piped; },
                         [paste](PtySession& s, const Folders&) { type_all(s, "Ael\ry" + paste + "2215"); },
                         {}});
    }
    const std::string word = "A" + std::string(9999, 'n');
    cases.push_back({"ANameOf10000Characters", nullptr,
                     [word](PtySession& s, const Folders&) { type_all(s, word + "\ry2215"); },
                     named({}, word.substr(0, 119), word.substr(0, 119) + ".txt")});
    // Keys typed before the program has even set the terminal up.
    cases.push_back({"KeysFasterThanTheRun", nullptr, [](PtySession& s, const Folders&) { s.type(kKeys); }, {}});
    for (const Step& step : kSteps) {
        if (is_printing(step)) continue;
        cases.push_back({std::string("EndOfInputAt") + step.name,
                         [](Setting& st, const Folders&) { st.o.keys_from_pipe = true; },
                         [step](PtySession& s, const Folders& f) {
                             reach(s, f, step);
                             s.close_keys();
                         },
                         input_ended()});
    }
    cases.push_back({"EndOfInputInAnEscapeSequence", [](Setting& st, const Folders&) { st.o.keys_from_pipe = true; },
                     [](PtySession& s, const Folders&) {
                         s.type("Ae\x1b[1;");
                         ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: Ae"));
                         s.close_keys();
                     },
                     input_ended()});
    return cases;
}

// 2. The terminal.
bool enlarge_notice_shown(const PtySession& s, int cols) {
    const std::string start = std::string("Please").substr(0, static_cast<std::size_t>(std::min(cols, 6)));
    return s.text_at(1, 1, start.size()) == start;
}

std::vector<Case> terminal_cases() {
    std::vector<Case> cases;
    struct Size {
        const char* name;
        int cols, rows;
    };
    const Size sizes[] = {{"79x24", 79, 24}, {"80x23", 80, 23}, {"1x1", 1, 1}};
    for (const Size& size : sizes) {
        for (const Step& step : kSteps) {
            Expect e;
            e.cursor_below = false;
            if (is_printing(step)) {
                e.sheet = Sheet::Printed;
                e.where = "{cwd}/job";
            }
            cases.push_back(
                {std::string(size.name) + "At" + step.name,
                 [step](Setting& st, const Folders& f) {
                     if (is_printing(step)) gated_lp(st, f);
                 },
                 [step, size](PtySession& s, const Folders& f) {
                     reach(s, f, step);
                     if (::testing::Test::HasFatalFailure()) return;
                     s.resize(size.cols, size.rows);
                     ASSERT_TRUE(s.wait_until([&] { return enlarge_notice_shown(s, size.cols); })) << s.row(1);
                     if (is_printing(step)) {  // nothing is asked: the run ends by itself
                         finish(s, f, step);
                         return;
                     }
                     const std::string rest = kKeys.substr(step.typed);
                     s.type(rest);
                     EXPECT_TRUE(s.wait_until([&] { return s.keys_waiting() == static_cast<int>(rest.size()); }))
                         << "the keys wait: " << s.keys_waiting();
                     EXPECT_EQ(s.wait_exit(0), -1) << "the run waits for a larger terminal";
                     s.resize(80, 25);
                 },
                 e});
        }
        cases.push_back({std::string("StartsAt") + size.name,
                         [size](Setting& st, const Folders&) {
                             st.o.cols = size.cols;
                             st.o.rows = size.rows;
                         },
                         nullptr,
                         refused("quorrinth: the terminal must be at least 80 columns by 24 rows; this one is " +
                                 std::to_string(size.cols) + " by " + std::to_string(size.rows))});
    }
    // The wait for a larger terminal still ends with a signal.
    Expect small_end = ended_by(SIGTERM);
    small_end.cursor_below = false;
    cases.push_back({"TERMWhileTooSmall", nullptr,
                     [](PtySession& s, const Folders& f) {
                         reach(s, f, kSteps[6]);
                         s.resize(79, 24);
                         ASSERT_TRUE(s.wait_until([&] { return enlarge_notice_shown(s, 79); })) << s.row(1);
                         s.signal(SIGTERM);
                     },
                     small_end});
    cases.push_back({"AThousandSigwinchInASecond",
                     nullptr,
                     [](PtySession& s, const Folders& f) {
                         reach(s, f, kSteps[6]);
                         for (int i = 0; i < 1000; ++i) kill(s.pid(), SIGWINCH);
                         s.type("5");
                     },
                     {}});
    const std::string needs = "quorrinth: the terminal must be able to show colours and move the cursor; ";
    cases.push_back({"TermUnset", [](Setting& st, const Folders&) { st.o.env.emplace_back("TERM"); }, nullptr,
                     refused(needs + "TERM is not set to say that this one can")});
    cases.push_back({"TermEmpty", [](Setting& st, const Folders&) { st.o.env.emplace_back("TERM="); }, nullptr,
                     refused(needs + "TERM is not set to say that this one can")});
    cases.push_back({"TermDumb", [](Setting& st, const Folders&) { st.o.env.emplace_back("TERM=dumb"); }, nullptr,
                     refused(needs + "TERM=dumb says that this one cannot")});
    cases.push_back({"TermUnknown",
                     [](Setting& st, const Folders&) { st.o.env.emplace_back("TERM=quorrinth-no-such-terminal"); },
                     kWholeRun,
                     {}});
    return cases;
}

// 3. Standard input, output and error.
std::vector<Case> descriptor_cases() {
    std::vector<Case> cases;
    const auto closed = [](const std::string& wrap) {
        return [wrap](Setting& st, const Folders&) {
            st.wrap = wrap;
            st.frozen = false;
        };
    };
    // On a running clock the run is made in its first second: the keys are
    // all there when it starts.
    Expect running = named({}, "Ael", "Ael.txt");
    cases.push_back({"StandardInputClosed", closed("exec <&-;"), nullptr, input_ended()});
    Expect out_closed = running;
    out_closed.status = 1;
    out_closed.message = "quorrinth: standard output was closed";
    cases.push_back({"StandardOutputClosed", closed("exec >&-;"), kWholeRun, out_closed});
    Expect full;
    full.status = 1;
    full.message = "quorrinth: standard output could not be written";
    cases.push_back(
        {"StandardOutputFull", [](Setting& st, const Folders&) { st.wrap = "exec >/dev/full;"; }, kWholeRun, full});
    cases.push_back({"StandardErrorClosed", closed("exec 2>&-;"), kWholeRun, running});
    // and no folder takes the sheet: it stands on the terminal.
    Expect on_the_terminal = running;
    on_the_terminal.status = 1;
    on_the_terminal.sheet = Sheet::Terminal;
    on_the_terminal.message =
        "quorrinth: the sheet could not be printed (there is no lp command; install the cups-client package) or saved "
        "(cannot create Ael.txt: "
        "Permission denied; cannot create {home}/Ael.txt: Permission denied; cannot create {base}/none/Ael.txt: No "
        "such file or directory); here it is:";
    cases.push_back({"StandardErrorClosedAndNoFolder",
                     [](Setting& st, const Folders& f) {
                         st.wrap = "exec 2>&-;";
                         st.frozen = false;
                         as_unprivileged(st);
                         read_only(f.cwd);
                         read_only(f.home);
                         st.o.env.push_back("TMPDIR=" + f.base + "/none");
                     },
                     kWholeRun, on_the_terminal});
    // Standard output a pipe that nobody reads, full before the run: the
    // run waits there, and a signal still ends it.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        cases.push_back(
            {std::string("StandardOutputUnread") + strsignal(sig),
             [](Setting& st, const Folders&) {
                 st.wrap = "/usr/bin/mkfifo unread && exec 1<>unread && /usr/bin/head -c 65536 /dev/zero &&";
             },
             [sig](PtySession& s, const Folders& f) {
                 kWholeRun(s, f);  // the run waits at its first line on standard output
                 if (sig == SIGINT) {
                     s.type("\x03");
                 } else {
                     s.signal(sig);
                 }
             },
             ended_by(sig)});
    }
    return cases;
}

// 4. The environment.
std::vector<Case> environment_cases() {
    std::vector<Case> cases;
    const std::string none = "there is no lp command; install the cups-client package";
    cases.push_back({"HomeUnsetAndTheFolderReadOnly",
                     [](Setting& st, const Folders& f) {
                         as_unprivileged(st);
                         read_only(f.cwd);
                         st.o.env.emplace_back("HOME");
                     },
                     kWholeRun, saved("{tmp}/Ael.txt", "Sheet saved in {tmp}/Ael.txt (" + none + ")")});
    cases.push_back({"HomeReadOnlyAndTheFolderReadOnly",
                     [](Setting& st, const Folders& f) {
                         as_unprivileged(st);
                         read_only(f.cwd);
                         read_only(f.home);
                     },
                     kWholeRun, saved("{tmp}/Ael.txt", "Sheet saved in {tmp}/Ael.txt (" + none + ")")});
    cases.push_back({"TmpdirMissing",
                     [](Setting& st, const Folders& f) {
                         as_unprivileged(st);
                         read_only(f.cwd);
                         read_only(f.home);
                         st.o.env.push_back("TMPDIR=" + f.base + "/none");
                     },
                     kWholeRun,
                     on_stderr("quorrinth: the sheet could not be printed (" + none +
                               ") or saved (cannot create Ael.txt: Permission denied; cannot create {home}/Ael.txt: "
                               "Permission denied; cannot create {base}/none/Ael.txt: No such file or directory); "
                               "here it is:")});
    cases.push_back({"TmpdirUnset",
                     [](Setting& st, const Folders& f) {
                         as_unprivileged(st);
                         read_only(f.cwd);
                         read_only(f.home);
                         st.o.env.emplace_back("TMPDIR");
                     },
                     kWholeRun, saved("{notice}", "")});
    cases.push_back({"LangCAndAUtf8Name",
                     [](Setting& st, const Folders&) {
                         st.o.env.emplace_back("LANG=C");
                         st.o.env.emplace_back("LC_ALL=C");
                     },
                     [](PtySession& s, const Folders&) { type_all(s, "Zo\xc3\xab\xe2\x98\x85\ry2215"); },
                     named({}, "Zo\xc3\xab\xe2\x98\x85", "Zo\xc3\xab\xe2\x98\x85.txt")});
    cases.push_back({"TheFolderReadOnly",
                     [](Setting& st, const Folders& f) {
                         as_unprivileged(st);
                         read_only(f.cwd);
                     },
                     kWholeRun, saved("{home}/Ael.txt", "Sheet saved in {home}/Ael.txt (" + none + ")")});
    // A small file system of its own, already full, in a mount namespace
    // of the run's own: the sheet goes to HOME, or with no other folder
    // to standard error, with the reason.
    const auto full_folder = [](Setting& st) {
        if (geteuid() != 0 || std::system("/usr/bin/unshare -m /bin/true 2>/dev/null") != 0) {
            st.skip = "a full folder needs a small tmpfs in a mount namespace of its own (root)";
            return;
        }
        st.prefix = {"/usr/bin/unshare", "-m", "--propagation", "private", "--"};
        st.wrap =
            "/bin/mount -t tmpfs -o size=4k tmpfs \"$PWD\" && cd \"$PWD\" &&"
            " { /bin/cat /dev/zero > fill; } 2>/dev/null; ";
    };
    cases.push_back({"TheFolderFull", [full_folder](Setting& st, const Folders&) { full_folder(st); }, kWholeRun,
                     saved("{home}/Ael.txt", "Sheet saved in {home}/Ael.txt (" + none + ")")});
    cases.push_back({"TheFolderFullAndNoOther",
                     [full_folder](Setting& st, const Folders& f) {
                         full_folder(st);
                         st.o.env.emplace_back("HOME");
                         st.o.env.push_back("TMPDIR=" + f.base + "/none");
                     },
                     kWholeRun,
                     on_stderr("quorrinth: the sheet could not be printed (" + none +
                               ") or saved (cannot write Ael.txt: No space left on device; cannot create "
                               "{base}/none/Ael.txt: No such file or directory); here it is:")});
    cases.push_back({"TheFolderDeletedUnderTheRun", nullptr,
                     [](PtySession& s, const Folders& f) {
                         reach(s, f, kSteps[6]);
                         std::error_code ec;
                         fs::remove_all(f.cwd, ec);
                         s.type("5");
                     },
                     saved("{home}/Ael.txt", "Sheet saved in {home}/Ael.txt (" + none + ")")});
    return cases;
}

// 5. The spool (the machine's own lp is in the spool cases below).
std::vector<Case> lp_cases() {
    std::vector<Case> cases;
    const auto lp = [](const std::string& script) {
        return [script](Setting& st, const Folders&) { st.o.lp = script; };
    };
    cases.push_back(
        {"LpMissing", nullptr, kWholeRun,
         saved("{cwd}/Ael.txt", "Sheet saved in Ael.txt (there is no lp command; install the cups-client package)")});
    cases.push_back({"LpNotExecutable",
                     [](Setting& st, const Folders& f) {
                         mkdir((f.cwd + "/.bin").c_str(), 0755);
                         write_file(f.cwd + "/.bin/lp", "#!/bin/sh\n/bin/cat > job\n", 0644);
                         st.o.lp = "";
                     },
                     kWholeRun, saved("{cwd}/Ael.txt", "Sheet saved in Ael.txt (cannot start lp: Permission denied)")});
    Expect hangs = saved("{cwd}/Ael.txt", "Sheet saved in Ael.txt (the print spool did not answer)");
    hangs.bound_ms = kSpoolBoundMs;
    cases.push_back({"LpHangs", lp("echo $$ > lp.pid; /bin/cat > /dev/null; LD_PRELOAD= exec /bin/sleep 600"),
                     [](PtySession& s, const Folders& f) {
                         kWholeRun(s, f);
                         // Said under the notice while it waits, gone once the wait has ended.
                         EXPECT_TRUE(s.wait_for_text(1, 8, "Waiting for the print spool (at most 30 seconds in all)",
                                                     kSpoolBoundMs))
                             << s.row(8);
                         s.wait_exit(kSpoolBoundMs);
                         const pid_t pid = std::stoi(read_file(f.cwd + "/lp.pid"));
                         EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "lp was ended";
                     },
                     hangs});
    cases.push_back({"LpWritesAMegabyteOfEscapes",
                     lp("/bin/cat > /dev/null; /usr/bin/head -c 1048576 /dev/zero | /usr/bin/tr '\\0' '\\033' >&2;"
                        " printf '\\033[2J\\033]0;owned\\007lp: Error - down\\n' >&2; exit 1"),
                     [](PtySession& s, const Folders& f) {
                         kWholeRun(s, f);
                         s.wait_exit(kBoundMs);
                         EXPECT_EQ(s.raw_output().find("\x1b]0;owned"), std::string::npos) << "lp's words never act";
                     },
                     saved("{cwd}/Ael.txt", "Sheet saved in Ael.txt (lp status 1: ..." + repeated("^[", 43) +
                                                "^[[2J^[]0;owned^Glp: Error - down)")});
    cases.push_back({"LpKilledByASignal", lp("/bin/cat > /dev/null; kill -KILL $$"), kWholeRun,
                     saved("{cwd}/Ael.txt", "Sheet saved in Ael.txt (lp killed by signal 9 (Killed))")});
    return cases;
}

// 6. The file.
std::vector<Case> file_cases() {
    std::vector<Case> cases;
    const auto in_the_way = [](const std::function<void(const Folders&)>& make) {
        return [make](Setting&, const Folders& f) { make(f); };
    };
    const Expect next = saved("{cwd}/Ael-2.txt",
                              "Sheet saved in Ael-2.txt (there is no lp command; install the cups-client package)");
    cases.push_back({"TheFileThere", in_the_way([](const Folders& f) { write_file(f.cwd + "/Ael.txt", "mine\n"); }),
                     [](PtySession& s, const Folders& f) {
                         kWholeRun(s, f);
                         s.wait_exit(kBoundMs);
                         EXPECT_EQ(read_file(f.cwd + "/Ael.txt"), "mine\n") << "never overwritten";
                     },
                     next});
    cases.push_back({"ASymlinkThere", in_the_way([](const Folders& f) {
                         write_file(f.base + "/victim", "mine\n");
                         symlink("../victim", (f.cwd + "/Ael.txt").c_str());
                     }),
                     [](PtySession& s, const Folders& f) {
                         kWholeRun(s, f);
                         s.wait_exit(kBoundMs);
                         EXPECT_EQ(read_file(f.base + "/victim"), "mine\n") << "never followed";
                     },
                     next});
    cases.push_back({"ADanglingSymlinkThere",
                     in_the_way([](const Folders& f) { symlink("../victim", (f.cwd + "/Ael.txt").c_str()); }),
                     [](PtySession& s, const Folders& f) {
                         kWholeRun(s, f);
                         s.wait_exit(kBoundMs);
                         EXPECT_NE(access((f.base + "/victim").c_str(), F_OK), 0) << "never followed";
                     },
                     next});
    cases.push_back({"AFolderThere", in_the_way([](const Folders& f) { mkdir((f.cwd + "/Ael.txt").c_str(), 0755); }),
                     kWholeRun, next});
    struct Name {
        const char* what;
        std::string name, file;
    };
    const Name names[] = {{"OneDot", ".", "_.txt"},
                          {"TwoDots", "..", "__.txt"},
                          {"AllDots", ".....", "_____.txt"},
                          {"ADash", "-", "_-.txt"},
                          {"LikeAnOption", "-rf", "_-rf.txt"}};
    for (const Name& n : names) {
        Expect e = named(
            saved("", "Sheet saved in " + n.file + " (there is no lp command; install the cups-client package)"),
            n.name, n.file);
        cases.push_back({std::string("AName") + n.what, nullptr,
                         [n](PtySession& s, const Folders&) { type_all(s, n.name + "\ry2215"); }, e});
    }
    // lp gets a name like an option as the title, not as an option.
    Expect title = named({}, "-n", "job");
    title.sheet = Sheet::Printed;
    cases.push_back({"ANameLikeAnOptionToLp",
                     [](Setting& st, const Folders&) { st.o.lp = "printf '%s\\n' \"$@\" > args; /bin/cat > job"; },
                     [](PtySession& s, const Folders& f) {
                         type_all(s, "-n\ry2215");
                         s.wait_exit(kBoundMs);
                         EXPECT_NE(("\n" + read_file(f.cwd + "/args")).find("\n-t\n-n\n"), std::string::npos)
                             << read_file(f.cwd + "/args");
                     },
                     title});
    return cases;
}

// 7. Where the command line sends the sheet: the queue it names reaches
// lp as its destination, never as an option; the file it names gets the
// sheet whole or keeps what it held.
std::vector<Case> destination_cases() {
    std::vector<Case> cases;
    const auto with = [](std::vector<std::string> args, const std::string& lp = kGoodLp) {
        return [args, lp](Setting& st, const Folders&) {
            st.args = args;
            st.o.lp = lp;
        };
    };
    const std::string recorded = "printf '%s\\n' \"$@\" > args; /bin/cat > job";
    struct Queue {
        const char* what;
        std::vector<std::string> args;
        std::string destination;
    };
    const Queue queues[] = {
        {"PrinterOption", {"--printer=office"}, "office"},
        {"PrinterOptionLikeAnOption", {"-P", "-n"}, "-n"},
        {"PrinterOptionWithAShellWord", {"-P$(touch pwned)"}, "$(touch pwned)"},
    };
    for (const Queue& q : queues) {
        Expect printed;
        printed.sheet = Sheet::Printed;
        printed.where = "{cwd}/job";
        cases.push_back({q.what, with(q.args, recorded),
                         [q](PtySession& s, const Folders& f) {
                             kWholeRun(s, f);
                             s.wait_exit(kBoundMs);
                             EXPECT_EQ(read_file(f.cwd + "/args").rfind("-d" + q.destination + "\n-t\nAel\n", 0), 0u)
                                 << read_file(f.cwd + "/args");
                             EXPECT_NE(access((f.cwd + "/pwned").c_str(), F_OK), 0);
                         },
                         printed});
    }
    Expect output;
    output.sheet = Sheet::Output;
    output.where = "{cwd}/sheet.txt";
    cases.push_back({"OutputWritesTheSheet", with({"--output", "sheet.txt"}), kWholeRun, output});
    cases.push_back({"OutputOverAnEarlierFile",
                     [with](Setting& st, const Folders& f) {
                         with({"-o{cwd}/sheet.txt"})(st, f);
                         write_file(f.cwd + "/sheet.txt", "mine\n", 0600);
                     },
                     [](PtySession& s, const Folders& f) {
                         kWholeRun(s, f);
                         s.wait_exit(kBoundMs);
                         struct stat st = {};
                         EXPECT_EQ(stat((f.cwd + "/sheet.txt").c_str(), &st), 0);
                         EXPECT_EQ(st.st_mode & 0777, 0600u) << "its permissions kept";
                         for (const auto& entry : fs::directory_iterator(f.cwd))
                             EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
                     },
                     output});
    cases.push_back({"OutputThroughALink",
                     [with](Setting& st, const Folders& f) {
                         with({"-o", "sheet.txt"})(st, f);
                         write_file(f.base + "/target.txt", "mine\n");
                         symlink("../target.txt", (f.cwd + "/sheet.txt").c_str());
                     },
                     [](PtySession& s, const Folders& f) {
                         kWholeRun(s, f);
                         s.wait_exit(kBoundMs);
                         EXPECT_TRUE(fs::is_symlink(f.cwd + "/sheet.txt")) << "the link stays";
                         EXPECT_EQ(read_file(f.base + "/target.txt"), elf_sheet()) << "the file it names is written";
                     },
                     output});
    // A file that cannot be written: the sheet is kept as when the spool
    // does not take it, with the reason, and the file stays as it was.
    const auto kept = [](const std::string& reason) {
        return saved("{cwd}/Ael.txt", "Sheet saved in Ael.txt (" + reason + ")");
    };
    const auto unchanged = [](const std::string& file) {
        return [file](PtySession& s, const Folders& f) {
            kWholeRun(s, f);
            s.wait_exit(kBoundMs);
            EXPECT_EQ(read_file(f.expand(file)), "mine\n") << "as it was";
        };
    };
    cases.push_back({"OutputIntoAFolderThatCannotBeWritten",
                     [with](Setting& st, const Folders& f) {
                         with({"--output={cwd}/ro/sheet.txt"})(st, f);
                         as_unprivileged(st);
                         const std::string folder = f.cwd + "/ro";
                         mkdir(folder.c_str(), 0755);
                         write_file(folder + "/sheet.txt", "mine\n", 0666);
                         read_only(folder);
                         st.undo.emplace_back([folder] { chmod(folder.c_str(), 0755); });
                     },
                     unchanged("{cwd}/ro/sheet.txt"), kept("cannot write {cwd}/ro/sheet.txt: Permission denied")});
    cases.push_back({"OutputIntoAFolderThatIsNotThere", with({"-o", "nowhere/sheet.txt"}), kWholeRun,
                     kept("cannot write nowhere/sheet.txt: No such file or directory")});
    cases.push_back({"OutputOntoADevice", with({"-o", "/dev/null"}), kWholeRun,
                     kept("cannot write /dev/null: it is not a plain file")});
    cases.push_back({"OutputOntoAFolder",
                     [with](Setting& st, const Folders& f) {
                         with({"-o", "sheet.txt"})(st, f);
                         mkdir((f.cwd + "/sheet.txt").c_str(), 0755);
                     },
                     kWholeRun, kept("cannot write sheet.txt: it is not a plain file")});
    // Files of at most 100 bytes: the sheet's file fails part way, and so
    // does every other; the earlier file stays whole.
    cases.push_back({"OutputWithFilesOf100Bytes",
                     [with](Setting& st, const Folders& f) {
                         with({"-o", "sheet.txt"})(st, f);
                         with_limit(st, "--fsize=100");
                         write_file(f.cwd + "/sheet.txt", "mine\n");
                     },
                     unchanged("{cwd}/sheet.txt"),
                     on_stderr("quorrinth: the sheet could not be printed (cannot write sheet.txt: File too large) or "
                               "saved (cannot write Ael.txt: File too large; cannot write {home}/Ael.txt: File too "
                               "large; cannot write {tmp}/Ael.txt: File too large); here it is:")});
    return cases;
}

// 8. Limits.
std::vector<Case> limit_cases() {
    std::vector<Case> cases;
#ifndef QUORRINTH_SANITIZED  // the sanitizers' own checks need descriptors
    // Too few descriptors for lp's pipes and for any file: the sheet is
    // on standard error; a signal still ends the run.
    const auto four_files = [](Setting& st, const Folders&) {
        with_limit(st, "--nofile=4");
        st.frozen = false;  // the time library needs descriptors of its own
    };
    Expect four = on_stderr(
        "quorrinth: the sheet could not be printed (cannot start lp: Too many open files) or saved (cannot create "
        "Ael.txt: Too many open files; cannot create {home}/Ael.txt: Too many open files; cannot create "
        "{tmp}/Ael.txt: Too many open files); here it is:");
    four.golden = false;
    cases.push_back({"FourFiles", four_files, kWholeRun, four});
    cases.push_back({"FourFilesAndTERM", four_files,
                     [](PtySession& s, const Folders& f) {
                         reach(s, f, kSteps[3]);
                         s.signal(SIGTERM);
                     },
                     ended_by(SIGTERM)});
#endif
    cases.push_back({"FilesOf100Bytes", [](Setting& st, const Folders&) { with_limit(st, "--fsize=100"); }, kWholeRun,
                     on_stderr("quorrinth: the sheet could not be printed (there is no lp command; install the "
                               "cups-client package) or saved (cannot "
                               "write Ael.txt: File too large; cannot write {home}/Ael.txt: File too large; cannot "
                               "write {tmp}/Ael.txt: File too large); here it is:")});
#ifndef QUORRINTH_SANITIZED  // nor do their runs fit in 64 MB
    cases.push_back(
        {"MemoryOf64MB", [](Setting& st, const Folders&) { with_limit(st, "--as=67108864"); }, kWholeRun, {}});
#endif
    // No process can start, so no lp; as a user the limit binds.
    cases.push_back(
        {"NoProcesses",
         [](Setting& st, const Folders&) {
             st.o.lp = kGoodLp;
             as_unprivileged(st);
             with_limit(st, "--nproc=0");
         },
         kWholeRun,
         saved("{cwd}/Ael.txt", "Sheet saved in Ael.txt (cannot start lp: Resource temporarily unavailable)")});
    return cases;
}

// 9. Signals at every step.
std::vector<Case> signal_cases() {
    std::vector<Case> cases;
    struct Sig {
        int sig;
        const char* typed;  // the key that sends it, or none: sent with kill
    };
    const Sig sigs[] = {{SIGTERM, nullptr}, {SIGHUP, nullptr}, {SIGINT, "\x03"}, {SIGQUIT, "\x1c"}};
    for (const Step& step : kSteps) {
        const auto setup = [step](Setting& st, const Folders& f) {
            if (is_printing(step)) gated_lp(st, f);
        };
        for (const Sig& sig : sigs) {
            // At the printing, lp gets its grace, then the sheet is kept.
            Expect e = ended_by(sig.sig, is_printing(step) ? Sheet::File : Sheet::None);
            if (is_printing(step)) e.notice = "Sheet saved in Ael.txt (the run ended before lp had finished)";
            cases.push_back({std::string(sigabbrev_np(sig.sig)) + "At" + step.name, setup,
                             [step, sig](PtySession& s, const Folders& f) {
                                 reach(s, f, step);
                                 if (sig.typed != nullptr) {
                                     s.type(sig.typed);
                                 } else {
                                     s.signal(sig.sig);
                                 }
                                 if (!is_printing(step)) return;
                                 s.wait_exit(kBoundMs);
                                 const int gate = ::open((f.cwd + "/gate").c_str(), O_WRONLY | O_NONBLOCK);
                                 EXPECT_TRUE(gate < 0 && errno == ENXIO) << "lp, still at its gate, was ended";
                                 if (gate >= 0) ::close(gate);
                             },
                             e});
        }
        Expect goes_on;
        if (is_printing(step)) {
            goes_on.sheet = Sheet::Printed;
            goes_on.where = "{cwd}/job";
        }
        cases.push_back({std::string("TSTPAndCONTAt") + step.name, setup,
                         [step](PtySession& s, const Folders& f) {
                             reach(s, f, step);
                             if (::testing::Test::HasFatalFailure()) return;
                             const std::size_t painted = count_of(s.raw_output(), "\x1b[2J");
                             s.type("\x1a");
                             ASSERT_TRUE(s.wait_stopped());
                             EXPECT_EQ(s.stty(), s.stty_before()) << "the terminal is given back while stopped";
                             s.resume();
                             EXPECT_TRUE(s.wait_until([&] {
                                 return count_of(s.raw_output(), "\x1b[2J") > painted &&
                                        s.text_at(step.x, step.y, std::string(step.shows).size()) == step.shows;
                             })) << "the screen is painted again";
                             finish(s, f, step);
                         },
                         goes_on});
    }
    return cases;
}

std::string name_of(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class Hostile : public ::testing::TestWithParam<Case> {};
TEST_P(Hostile, KeepsThePromise) { run_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Input, Hostile, ::testing::ValuesIn(input_cases()), name_of);
INSTANTIATE_TEST_SUITE_P(Terminal, Hostile, ::testing::ValuesIn(terminal_cases()), name_of);
INSTANTIATE_TEST_SUITE_P(Descriptors, Hostile, ::testing::ValuesIn(descriptor_cases()), name_of);
INSTANTIATE_TEST_SUITE_P(Environment, Hostile, ::testing::ValuesIn(environment_cases()), name_of);
INSTANTIATE_TEST_SUITE_P(Lp, Hostile, ::testing::ValuesIn(lp_cases()), name_of);
INSTANTIATE_TEST_SUITE_P(File, Hostile, ::testing::ValuesIn(file_cases()), name_of);
INSTANTIATE_TEST_SUITE_P(Destination, Hostile, ::testing::ValuesIn(destination_cases()), name_of);
INSTANTIATE_TEST_SUITE_P(Limits, Hostile, ::testing::ValuesIn(limit_cases()), name_of);
INSTANTIATE_TEST_SUITE_P(Signals, Hostile, ::testing::ValuesIn(signal_cases()), name_of);

// --- on the tests' own print spool ---

const std::string kCupsDir = QUORRINTH_CUPS_DIR;
const std::string kServer = "CUPS_SERVER=" + kCupsDir + "/cups.sock";

void on_the_spool(Setting& st, const std::string& printer) {
    st.o.lp.reset();  // the machine's own lp
    st.o.env.push_back(kServer);
    st.wrap = "unset LPDEST; export PRINTER=" + printer + ";";
}

std::vector<Case> spool_cases() {
    std::vector<Case> cases;
    cases.push_back({"PrinterNamesNoQueue", [](Setting& st, const Folders&) { on_the_spool(st, "quorrinth-none"); },
                     kWholeRun,
                     saved("{cwd}/Ael.txt",
                           "Sheet saved in Ael.txt (lp status 1: lp: Error - PRINTER environment variable names "
                           "default destination that does not exist.)")});
    // A cupsd that takes connections and never answers.
    Expect stopped = saved("{cwd}/Ael.txt", "Sheet saved in Ael.txt (the print spool did not answer)");
    stopped.bound_ms = kSpoolBoundMs;
    cases.push_back({"CupsdStopped",
                     [](Setting& st, const Folders&) {
                         on_the_spool(st, "quorrinth-office");
                         const pid_t cupsd = std::stoi(read_file(kCupsDir + "/cupsd.pid"));
                         kill(cupsd, SIGSTOP);
                         st.undo.emplace_back([cupsd] { kill(cupsd, SIGCONT); });
                     },
                     kWholeRun, stopped});
    return cases;
}

class HostileSpool : public ::testing::TestWithParam<Case> {};
TEST_P(HostileSpool, KeepsThePromise) { run_case(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Spool, HostileSpool, ::testing::ValuesIn(spool_cases()), name_of);

// A signal while the file the command line named is being written, once
// the new bytes are all out but not yet in its place: the file is never
// left half written. A signal the run answers ends it once the sheet is
// in its place; a kill before that leaves the earlier file as it was.
TEST(HostileOutput, ASignalWhileTheFileIsWrittenLeavesItWholeOrAsItWas) {
    for (const int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(sig));
        Folders f;
        Setting st;
        st.o.lp = "";
        st.args = {"-o", "sheet.txt"};
        st.preload = QUORRINTH_FSYNC_GATE;
        const std::string gate = f.cwd + "/gate";
        ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
        st.o.env.push_back("QUORRINTH_FSYNC_GATE=" + gate);
        write_file(f.cwd + "/sheet.txt", "mine\n");
        PtySession s(options_of(st, f));
        type_all(s, kKeys);
        int way = -1;
        ASSERT_TRUE(s.wait_until([&] { return (way = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }))
            << "the program waits at the gate";
        EXPECT_EQ(read_file(f.cwd + "/sheet.txt"), "mine\n") << "not in its place yet";
        s.signal(sig);
        if (sig == SIGKILL) {
            EXPECT_TRUE(killed(s.wait_exit(), SIGKILL));
            EXPECT_EQ(read_file(f.cwd + "/sheet.txt"), "mine\n") << "as it was";
        } else {
            EXPECT_EQ(::write(way, "\n", 1), 1);
            EXPECT_TRUE(killed(s.wait_exit(), SIGTERM));
            EXPECT_EQ(read_file(f.cwd + "/sheet.txt"), elf_sheet()) << "whole";
            EXPECT_EQ(s.stderr_text(),
                      "quorrinth: the sheet was saved in " + fs::weakly_canonical(f.cwd).string() + "/sheet.txt\n");
            EXPECT_EQ(s.stty(), s.stty_before());
        }
        ::close(way);
    }
}

// 10. Load: fifty runs at once with the same name in the same folder make
// fifty whole sheets under fifty names.
TEST(HostileLoad, FiftyRunsAtOnceInOneFolder) {
    constexpr int kRuns = 50;
    Folders f;
    std::vector<std::unique_ptr<PtySession>> runs;
    for (int i = 0; i < kRuns; ++i) {
        Setting st;
        st.o.lp = "";
        runs.push_back(std::make_unique<PtySession>(options_of(st, f)));
    }
    for (auto& s : runs) ASSERT_TRUE(s->wait_for_text(29, 22, "Press any key to begin"));
    for (auto& s : runs) s->type(kKeys);
    std::set<std::string> told;
    for (auto& s : runs) {
        const int status = s->wait_exit(4 * kBoundMs);
        EXPECT_TRUE(exited(status, kKeptStatus)) << status;
        EXPECT_EQ(s->stty(), s->stty_before());
        const std::string n = notice_of(*s);
        EXPECT_TRUE(n.starts_with("Sheet saved in Ael")) << n;
        told.insert(n.substr(0, n.find(' ', 15)));
    }
    EXPECT_EQ(told.size(), static_cast<std::size_t>(kRuns)) << "each run names a file of its own";
    std::set<std::string> files;
    for (int i = 1; i <= kRuns; ++i) {
        const std::string file = i == 1 ? "Ael.txt" : "Ael-" + std::to_string(i) + ".txt";
        EXPECT_EQ(read_file(f.cwd + "/" + file), elf_sheet()) << file << ": whole, and only its own";
        files.insert(file);
    }
    EXPECT_EQ(sheets_named(f, "Ael").size(), files.size()) << "no sheet else";
}

}  // namespace

}  // namespace quorrinth::e2e
