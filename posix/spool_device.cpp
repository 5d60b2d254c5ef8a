#include "posix/spool_device.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/visible.hpp"
#include "posix/file_maker.hpp"
#include "posix/job_title.hpp"
#include "posix/pipe.hpp"

// POSIX has the program declare it: not every system's unistd.h does.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace quorrinth {

namespace {

// The wait for lp is counted in slices, each a poll timeout: a clock the
// user may have set (or frozen) plays no part. A wake before the slice is
// over still counts the whole slice, so the bound is never exceeded.
constexpr int kSliceMs = 100;
constexpr int kEndMs = 1000;             // how long lp gets to go once told to, and once killed
constexpr std::size_t kMostSaid = 8192;  // the tail of lp's messages that is kept
constexpr std::size_t kMostLine = 120;   // the columns of its last line that a notice quotes

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A descriptor that turns readable when the child `pid` ends, or -1 where
// the system has none; the wait then notices the end at the next slice.
int open_exit_watch(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

constexpr int kStatusLost = -1;  // the child was reaped elsewhere

// Reaps `pid` if it has ended.
bool reaped(pid_t pid, int& status) {
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            status = kStatusLost;
            return true;  // nothing left to wait for
        }
        return false;
    }
}

bool wait_for_exit(pid_t pid, int exit_watch, int& status, int ms) {
    for (; ms > 0; ms -= kSliceMs) {
        if (reaped(pid, status)) return true;
        pollfd p{exit_watch, POLLIN, 0};
        poll(&p, exit_watch >= 0 ? 1 : 0, kSliceMs);
    }
    return reaped(pid, status);
}

// Ends lp and whatever it started (its process group), politely first.
void end_lp(pid_t pid, int exit_watch) {
    int status = 0;
    for (int sig : {SIGTERM, SIGKILL}) {
        kill(-pid, sig);
        kill(pid, sig);
        if (wait_for_exit(pid, exit_watch, status, kEndMs)) return;
    }
}

// The path of the executable `name` that a search of PATH finds, or "".
std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/bin:/usr/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        std::string dir = dirs.substr(start, end - start);
        std::string file = (dir.empty() ? "." : dir) + "/" + name;
        struct stat st = {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
        if (end == dirs.size()) return {};
        start = end + 1;
    }
}

bool starts_with_warning(std::string_view text) {
    constexpr std::string_view kWarning = "warning";
    if (text.size() < kWarning.size()) return false;
    for (std::size_t i = 0; i < kWarning.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != kWarning[i]) return false;
    }
    return true;
}

// Whether `line` is one of lp's warnings ("lp: Warning - ...").
bool is_warning(std::string_view line) {
    const std::size_t colon = line.find(": ");
    return starts_with_warning(line) ||
           (colon != std::string_view::npos && starts_with_warning(line.substr(colon + 2)));
}

// The last line lp said that is not a warning ("lp: Warning - ..."), or "".
std::string last_error_line(const std::string& said) {
    std::string last;
    std::size_t start = 0;
    while (start < said.size()) {
        const std::size_t end = std::min(said.find('\n', start), said.size());
        std::string_view line(said.data() + start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.empty() && !is_warning(line)) last = line;
        start = end + 1;
    }
    // A line too long for a notice: its end, which says what went wrong,
    // as much of it as takes kMostLine columns once its controls are
    // made visible (two each), from the start of a character.
    std::size_t columns = 0;
    std::size_t from = last.size();
    while (from > 0) {
        const auto ch = static_cast<unsigned char>(last[from - 1]);
        const std::size_t cost = (ch & 0xC0) == 0x80 ? 0 : ch < 0x20 || ch == 0x7F ? 2 : 1;
        if (columns + cost > kMostLine) break;
        columns += cost;
        --from;
    }
    if (from > 0) {
        while (from < last.size() && (static_cast<unsigned char>(last[from]) & 0xC0) == 0x80) ++from;
        last = "..." + last.substr(from);
    }
    return last;
}

// Why lp did not print, from how it ended and what it said last.
std::string failure(int status, bool took_all, const std::string& said) {
    std::string reason;
    if (WIFSIGNALED(status)) {
        reason = "lp killed by signal " + std::to_string(WTERMSIG(status));
        if (const char* name = strsignal(WTERMSIG(status))) reason += std::string(" (") + name + ")";
    } else if (WEXITSTATUS(status) != 0) {
        reason = "lp status " + std::to_string(WEXITSTATUS(status));
    } else if (!took_all) {
        reason = "lp ended before it took the whole sheet";
    }
    const std::string line = last_error_line(said);
    if (!line.empty()) reason += ": " + line;
    return reason;
}

// The job id in what lp said on taking the job ("request id is office-17
// (1 file(s))", in the user's language): the first word of the form
// QUEUE-N that is not in a warning, or "".
std::string request_id(const std::string& said) {
    std::size_t start = 0;
    while (start < said.size()) {
        const std::size_t end = std::min(said.find('\n', start), said.size());
        const std::string_view line(said.data() + start, end - start);
        start = end + 1;
        if (is_warning(line)) continue;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t word_end = std::min(line.find_first_of(" \t\r", at), line.size());
            std::string_view word = line.substr(at, word_end - at);
            at = word_end + 1;
            while (!word.empty() && std::string_view("\"'(").find(word.front()) != std::string_view::npos)
                word.remove_prefix(1);
            while (!word.empty() && std::string_view("\"').,:;").find(word.back()) != std::string_view::npos)
                word.remove_suffix(1);
            const std::size_t dash = word.rfind('-');
            if (dash == std::string_view::npos || dash == 0 || dash + 1 == word.size()) continue;
            const std::string_view number = word.substr(dash + 1);
            if (std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                return std::string(word);
        }
    }
    return {};
}

// What standard error says of a sheet the spool took.
std::string sent_report(const std::string& said) {
    const std::string id = request_id(said);
    if (id.empty()) return "quorrinth: sheet sent to the print spool";
    return "quorrinth: sheet sent to " + visible(id.substr(0, id.rfind('-'))) + " (" + visible(id) + ")";
}

// The full path of the file `path`, which may be relative to the current
// folder; `path` itself when that folder cannot be told.
std::string full_path(const std::string& path) {
    if (path.starts_with('/')) return path;
    std::array<char, PATH_MAX> here{};
    if (::getcwd(here.data(), here.size()) == nullptr) return path;
    return std::string(here.data()) + "/" + path;
}

// Where a sheet that the spool did not take is kept, in this order.
std::vector<std::string> sheet_folders() {
    std::vector<std::string> folders = {""};
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') folders.emplace_back(home);
    const char* tmp = std::getenv("TMPDIR");
    folders.emplace_back(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    return folders;
}

// One job on its way to lp: the pipes to and from it, how much of the
// sheet it has taken, and what it has said.
struct LpJob {
    explicit LpJob(const std::string& sheet) : bytes(sheet) {}
    ~LpJob() {
        close_fd(to_lp);
        close_fd(from_lp);
    }
    LpJob(const LpJob&) = delete;
    LpJob& operator=(const LpJob&) = delete;

    // Starts lp with the job on its standard input and its standard output
    // and error to us; -1 with `reason` when it cannot be started.
    pid_t start(std::string title, std::string& reason) {
        int in[2];
        int out[2];
        if (!make_pipe(in)) {
            reason = std::string("cannot start lp: ") + std::strerror(errno);
            return -1;
        }
        if (!make_pipe(out)) {
            reason = std::string("cannot start lp: ") + std::strerror(errno);
            ::close(in[0]);
            ::close(in[1]);
            return -1;
        }
        to_lp = in[1];
        from_lp = out[0];

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);

        // lp starts with every signal at its default and none blocked, since
        // ignored and blocked signals would survive exec.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        // A process group of its own: Ctrl-C or a hangup of the terminal
        // while the sheet prints does not take the job down with it.
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

        // A plain-text document: line printers get the bytes as they are,
        // and printers with a driver get them converted by the spool's own
        // text filter. Twelve characters to the inch and margins of half
        // an inch (36 points) on every side keep an 80-column row whole
        // and the sheet on one page of A4 as well as of Letter. Without
        // -s, lp says the job's id.
        std::vector<char*> argv = {const_cast<char*>("lp"),
                                   const_cast<char*>("-t"),
                                   title.data(),
                                   const_cast<char*>("-o"),
                                   const_cast<char*>("document-format=text/plain"),
                                   const_cast<char*>("-o"),
                                   const_cast<char*>("cpi=12"),
                                   const_cast<char*>("-o"),
                                   const_cast<char*>("page-left=36"),
                                   const_cast<char*>("-o"),
                                   const_cast<char*>("page-right=36"),
                                   const_cast<char*>("-o"),
                                   const_cast<char*>("page-top=36"),
                                   const_cast<char*>("-o"),
                                   const_cast<char*>("page-bottom=36"),
                                   nullptr};
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, "lp", &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(in[0]);
        ::close(out[1]);
        if (rc == 0) {
            fcntl(to_lp, F_SETFL, O_NONBLOCK);
            fcntl(from_lp, F_SETFL, O_NONBLOCK);
            return pid;
        }
        if (rc != ENOENT) {
            reason = std::string("cannot start lp: ") + std::strerror(rc);
        } else if (const std::string found = find_on_path("lp"); !found.empty()) {
            reason = "cannot start " + found + ": its interpreter is missing";
        } else {
            reason = "there is no lp command";
        }
        return -1;
    }

    // Hands lp as much of the sheet as its pipe takes now, and closes the
    // pipe once the whole sheet is in (the end of the job).
    void send() {
        while (sent < bytes.size()) {
            const ssize_t n = ::write(to_lp, bytes.data() + sent, bytes.size() - sent);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                return;  // the rest when lp has read some
            } else {
                broken = true;  // lp went away
                break;
            }
        }
        close_fd(to_lp);
    }

    // Reads what lp has said so far, without waiting for more.
    void hear() {
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(from_lp, buf, sizeof buf);
            if (n > 0) {
                said.append(buf, static_cast<std::size_t>(n));
                if (said.size() > kMostSaid) said.erase(0, said.size() - kMostSaid);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                if (n == 0 || errno != EAGAIN) close_fd(from_lp);
                return;
            }
        }
    }

    bool took_all() const { return sent == bytes.size() && !broken; }

    const std::string& bytes;
    int to_lp = -1;
    int from_lp = -1;
    std::size_t sent = 0;
    bool broken = false;
    std::string said;
};

}  // namespace

SpoolDevice::SpoolDevice(SignalWatch signals, int bound_ms, int grace_ms)
    : signals_(std::move(signals)), bound_ms_(bound_ms), grace_ms_(grace_ms) {}

void SpoolDevice::begin(std::string_view title) {
    (void)std::signal(SIGPIPE, SIG_IGN);  // lp may go away; its pipe then says EPIPE
    (void)std::signal(SIGCHLD, SIG_DFL);  // ignored, lp would be reaped unseen and its status lost
    title_ = title;
    bytes_.clear();
    outcome_ = {};
}

// Nothing goes to the spool until the sheet is complete: it gets the job
// in one go.
void SpoolDevice::put(unsigned char byte) { bytes_ += static_cast<char>(byte); }

SpoolDevice::Job SpoolDevice::run_lp() {
    Job job;
    LpJob lp(bytes_);
    const pid_t pid = lp.start(job_title(title_), job.reason);
    if (pid < 0) return job;

    // The wait is for lp itself, not for the end of its output, which a
    // child it left behind may hold open.
    int exit_watch = open_exit_watch(pid);
    int status = 0;
    int remaining = bound_ms_;
    lp.send();
    bool exited = reaped(pid, status);
    while (!exited) {
        const int signal_fd = job.signal == 0 && signals_.fd ? signals_.fd() : -1;
        pollfd fds[4];
        nfds_t n = 0;
        const auto watch = [&](int fd, short events) {
            if (fd < 0) return -1;
            fds[n] = {fd, events, 0};
            return static_cast<int>(n++);
        };
        const int w = watch(lp.to_lp, POLLOUT);
        const int r = watch(lp.from_lp, POLLIN);
        const int s = watch(signal_fd, POLLIN);
        watch(exit_watch, POLLIN);
        const int slice = std::min(remaining, kSliceMs);
        poll(fds, n, slice);
        remaining -= slice;
        if (w >= 0 && fds[w].revents != 0) lp.send();
        if (r >= 0 && fds[r].revents != 0) lp.hear();
        if (s >= 0 && (fds[s].revents & POLLIN) != 0 && signals_.take) {
            // A signal that ends the run: lp gets a short grace to finish.
            job.signal = signals_.take();
            if (job.signal != 0) remaining = std::min(remaining, grace_ms_);
        }
        exited = reaped(pid, status);
        if (!exited && remaining <= 0) {
            end_lp(pid, exit_watch);
            job.reason = job.signal != 0 ? "the run ended before lp had finished" : "the print spool did not answer";
            if (const std::string line = last_error_line(lp.said); !line.empty()) job.reason += ": " + line;
            break;
        }
    }
    close_fd(exit_watch);
    if (!exited) return job;
    if (lp.from_lp >= 0) lp.hear();  // what lp said before it ended, without waiting for more
    if (status == kStatusLost) {
        job.reason = "how lp ended is not known";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && lp.took_all()) {
        job.printed = true;
        job.sent = sent_report(lp.said);
    } else {
        job.reason = failure(status, lp.took_all(), lp.said);
    }
    return job;
}

PrintOutcome SpoolDevice::finish() {
    const Job job = run_lp();
    outcome_ = {};
    outcome_.signal = job.signal;
    if (job.printed) {
        outcome_.report = job.sent;
        return outcome_;
    }

    PosixFileMaker files;
    const KeptSheet kept = keep_sheet(files, sheet_folders(), '/', title_, bytes_);
    outcome_ = unprinted(kept, job.reason, bytes_, kept.kept() ? full_path(kept.path) : std::string());
    outcome_.signal = job.signal;
    return outcome_;
}

}  // namespace quorrinth
