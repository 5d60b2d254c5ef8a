#include "posix/lp_job.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "posix/lp_replies.hpp"
#include "posix/pipe.hpp"
#include "posix/write_all.hpp"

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

// The path of the executable `name` that a search of PATH finds, or "":
// only to say why lp could not be started.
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

// lp's arguments for a job. A plain-text document: line printers get the
// bytes as they are, and printers with a driver get them converted by the
// spool's own text filter. Twelve characters to the inch and margins of
// half an inch (36 points) on every side keep an 80-column row whole and
// the sheet on one page of A4 as well as of Letter. Without -s, lp says
// the job's id. The destination comes from outside, so it is joined to
// its -d: as an argument of its own, a name that begins with '-' could be
// taken for an option by an lp that reads its command line loosely, and
// an empty one would make -d take the next argument; joined, it is only
// ever the destination (CUPS' lp reads both forms alike).
std::vector<std::string> lp_arguments(const LpRequest& request) {
    std::vector<std::string> args = {"lp"};
    if (!request.destination.empty()) args.push_back("-d" + request.destination);
    for (const char* a : {"-t", request.title.c_str(), "-o", "document-format=text/plain", "-o", "cpi=12", "-o",
                          "page-left=36", "-o", "page-right=36", "-o", "page-top=36", "-o", "page-bottom=36"}) {
        args.emplace_back(a);
    }
    return args;
}

// The pipes to and from lp, how much of the sheet it has taken, and what
// it has said.
struct LpPipes {
    explicit LpPipes(std::string_view sheet) : bytes(sheet) {}
    ~LpPipes() {
        close_fd(to_lp);
        close_fd(from_lp);
    }
    LpPipes(const LpPipes&) = delete;
    LpPipes& operator=(const LpPipes&) = delete;

    // Starts lp with the job on its standard input and its standard output
    // and error to us; -1 with `reason` when it cannot be started.
    pid_t start(const LpRequest& request, std::string& reason) {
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

        std::vector<std::string> args = lp_arguments(request);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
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
        if (!write_all(to_lp, bytes, sent)) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // the rest when lp has read some
            broken = true;                                        // lp went away
        }
        close_fd(to_lp);
    }

    // Reads what lp has said so far, without waiting for more.
    void read_replies() {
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

    std::string_view bytes;
    int to_lp = -1;
    int from_lp = -1;
    std::size_t sent = 0;
    bool broken = false;
    std::string said;
};

}  // namespace

LpResult run_lp(const LpRequest& request, std::string_view sheet, const SignalWatch& signals,
                const std::function<void()>& waiting) {
    LpResult job;
    LpPipes lp(sheet);
    const pid_t pid = lp.start(request, job.reason);
    if (pid < 0) return job;

    // The wait is for lp itself, not for the end of its output, which a
    // child it left behind may hold open.
    int exit_watch = open_exit_watch(pid);
    int status = 0;
    int remaining = request.bound_ms;
    int waited = 0;  // counted as the bound is
    bool told = false;
    // A signal that ends the run: lp gets a short grace to finish.
    const auto hear_signals = [&] {
        if (job.signal != 0 || !signals.take) return;
        job.signal = signals.take();
        if (job.signal != 0) remaining = std::min(remaining, request.grace_ms);
    };
    lp.send();
    bool exited = reaped(pid, status);
    while (!exited) {
        const int signal_fd = job.signal == 0 && signals.fd ? signals.fd() : -1;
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
        waited += slice;
        if (w >= 0 && fds[w].revents != 0) lp.send();
        if (r >= 0 && fds[r].revents != 0) lp.read_replies();
        if (s >= 0 && (fds[s].revents & POLLIN) != 0) hear_signals();
        exited = reaped(pid, status);
        if (!exited && !told && job.signal == 0 && request.tell_wait_ms > 0 && waited >= request.tell_wait_ms &&
            waiting) {
            told = true;
            waiting();
            // What is told may have taken a signal that came meanwhile.
            hear_signals();
        }
        if (!exited && remaining <= 0) {
            end_lp(pid, exit_watch);
            job.reason = job.signal != 0 ? "the run ended before lp had finished" : "the print spool did not answer";
            if (const std::string line = last_error_line(lp.said); !line.empty()) job.reason += ": " + line;
            break;
        }
    }
    close_fd(exit_watch);
    if (!exited) return job;
    if (lp.from_lp >= 0) lp.read_replies();  // what lp said before it ended, without waiting for more
    job.said = lp.said;
    if (status == kStatusLost) {
        job.reason = "how lp ended is not known";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && lp.took_all()) {
        job.printed = true;
    } else {
        job.reason = failure_reason(status, lp.took_all(), lp.said);
    }
    return job;
}

}  // namespace quorrinth
