// What the end-to-end tests share: how a run ended, files, the way to a
// screen.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/posix/e2e/pty_session.hpp"

namespace quorrinth::e2e {

// The name of a parameterized case: its row's `name`.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

// The name of a case that a signal parameterizes: TERM, HUP, RTMIN2.
inline std::string signal_name(const ::testing::TestParamInfo<int>& info) {
    return info.param >= SIGRTMIN ? "RTMIN" + std::to_string(info.param - SIGRTMIN) : sigabbrev_np(info.param);
}

inline bool killed(int status, int sig) { return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == sig; }
inline bool exited(int status, int code) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code; }

inline std::string read_file(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return "(no file " + path + ")";
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// The names in `folder`, in order, "." and ".." and the session's own
// stand-in commands (.bin) aside.
inline std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != ".." && n != ".bin") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The line on standard error for a sheet kept in the file `path` (a full
// path), `reason` being why the spool did not take it.
inline std::string saved_line(const std::string& path, const std::string& reason) {
    return "quorrinth: the sheet was saved in " + path + " (" + reason + ")\n";
}

// The notice under the printing line (row 8), its lines joined again: it
// is broken between words, and a word wider than a row where the row is
// full.
inline std::string notice_text(const PtySession& s) {
    std::string text;
    for (int y = 8; y <= 25; ++y) {
        std::string line = s.row(y);
        const bool full = !line.empty() && line.back() != ' ';
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty() || (y > 8 && line.starts_with("To hear of new"))) break;
        text += line;
        if (!full) text += ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Waits until the file at `path` holds what `done` wants, woken by each
// change in its folder, for `timeout_ms` at most. Returns its last content.
inline std::string wait_for_file(const std::string& path, const std::function<bool(const std::string&)>& done,
                                 int timeout_ms) {
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const std::string folder = path.substr(0, path.rfind('/'));
    if (watch >= 0) inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string content = read_file(path);
    while (!done(content) && watch >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{watch, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char events[4096];
        while (read(watch, events, sizeof events) > 0) {}
        content = read_file(path);
    }
    if (watch >= 0) close(watch);
    return content;
}

// A stand-in lp (kScript) that takes the sheet only once the test lets
// it go, so that the printing lasts as long as the test needs.
class WaitingLp {
public:
    static constexpr const char* kScript = "read go < go; exec /bin/cat > job";

    explicit WaitingLp(const PtySession& s) : way_(s.cwd() + "/go") { made_ = mkfifo(way_.c_str(), 0600) == 0; }
    ~WaitingLp() {
        if (fd_ >= 0) close(fd_);
    }
    WaitingLp(const WaitingLp&) = delete;
    WaitingLp& operator=(const WaitingLp&) = delete;

    // lp runs and waits for its word (the way is open at both ends).
    bool waits(PtySession& s) {
        return made_ &&
               s.wait_until([&] { return (fd_ = open(way_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; });
    }
    bool let_go() {
        const bool said = fd_ >= 0 && write(fd_, "\n", 1) == 1;
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return said;
    }

private:
    std::string way_;
    bool made_ = false;
    int fd_ = -1;
};

// The second since the epoch in kFrozenTime's stretch of 65536 seconds
// whose low 16 bits, the seed, are `seed`: kFrozenTime's is 1000.
inline long long second_with_seed(unsigned seed) { return 27435LL * 65536 + seed; }

// The sheet of the elf Magic-User "Ael" that the frozen clock makes.
inline std::string elf_sheet() { return read_file(std::string(QUORRINTH_SOURCE_DIR) + "/tests/golden/elf-e2e.txt"); }

// From the title screen to the class menu of a Gold Elf of the Forgotten
// Realms; with the frozen clock, '5' then makes the Magic-User "Ael".
inline void to_elf_class_menu(PtySession& s, const std::string& name = "Ael") {
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type(name + "\r");
    ASSERT_TRUE(s.wait_for_text(20, 15, "STRENGTH:       4"));
    s.type("y");
    ASSERT_TRUE(s.wait_for_text(15, 20, "What race is the character?"));
    s.type("2");
    ASSERT_TRUE(s.wait_for_text(20, 10, "What world is the elf from?"));
    s.type("2");
    ASSERT_TRUE(s.wait_for_text(20, 10, "1              Gold Elf"));
    s.type("1");
    ASSERT_TRUE(s.wait_for_text(20, 14, "5              Magic-User"));
}

}  // namespace quorrinth::e2e
