#include "posix/child_job.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "posix/pipe.hpp"
#include "posix/write_all.hpp"

// POSIX has the program declare it: not every system's unistd.h does.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace quorrinth {

namespace {

// The wait is counted in slices, each a poll timeout, so that a clock the
// user set or froze plays no part. A wake before the slice is over still
// counts the whole slice, so the bound is never exceeded.
constexpr int kSliceMs = 100;
constexpr int kEndMs = 1000;             // how long a program gets to exit after SIGTERM, and after SIGKILL
constexpr std::size_t kMostSaid = 8192;  // the tail of its messages that is kept

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Returns a descriptor (a pidfd) that turns readable when the child `pid`
// ends, or -1 where the system has none; the wait then notices the end at
// the next slice.
int open_exit_watch(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// What the wait for a program found.
enum class Reaped {
    running,    // it has not ended
    ended,      // it ended, and its wait status was read
    elsewhere,  // another wait reaped it: nothing is left to wait for
};

// Reaps `pid` if it has ended, its wait status into `status`.
Reaped reap(pid_t pid, int& status) {
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return Reaped::ended;
        if (r < 0 && errno == EINTR) continue;
        return r < 0 ? Reaped::elsewhere : Reaped::running;
    }
}

bool wait_for_exit(pid_t pid, int exit_watch, int& status, int ms) {
    for (; ms > 0; ms -= kSliceMs) {
        if (reap(pid, status) != Reaped::running) return true;
        pollfd p{exit_watch, POLLIN, 0};
        poll(&p, exit_watch >= 0 ? 1 : 0, kSliceMs);
    }
    return reap(pid, status) != Reaped::running;
}

// Ends the program and whatever it started (its process group): SIGTERM
// first, then SIGKILL.
void end_child(pid_t pid, int exit_watch) {
    int status = 0;
    for (int sig : {SIGTERM, SIGKILL}) {
        kill(-pid, sig);
        kill(pid, sig);
        if (wait_for_exit(pid, exit_watch, status, kEndMs)) return;
    }
}

bool is_executable(const std::string& file) {
    struct stat st = {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

// Returns why the program `name` could not be started, exec having failed
// with `error`.
std::string start_failure(const std::string& name, int error) {
    if (error != ENOENT) return "cannot start " + name + ": " + std::strerror(error);
    const std::string found = name.find('/') == std::string::npos ? find_on_path(name)
                              : is_executable(name)               ? name
                                                                  : std::string();
    if (!found.empty()) return "cannot start " + found + ": its interpreter is missing";
    return "there is no " + name + " command";
}

// The pipes to and from the program, how much of the job it has taken,
// and what it has said and made.
struct ChildPipes {
    ChildPipes(std::string_view input, std::size_t most_output) : bytes(input), most(most_output) {}
    ~ChildPipes() {
        for (int* fd : {&to_child, &from_said, &from_output}) close_fd(*fd);
    }
    ChildPipes(const ChildPipes&) = delete;
    ChildPipes& operator=(const ChildPipes&) = delete;

    // Starts the program with the job on its stdin and its stdout and
    // stderr piped back; returns -1, with `reason` and `error` set, when it
    // cannot be started.
    pid_t start(const std::vector<std::string>& args, std::string& reason, int& error) {
        // The pipes of its stdin, stdout and stderr.
        std::array<int, 2> in = {-1, -1};
        std::array<int, 2> said = {-1, -1};
        std::array<int, 2> out = {-1, -1};
        const auto close_all = [&] {
            for (std::array<int, 2>* ends : {&in, &said, &out}) {
                for (int& fd : *ends) close_fd(fd);
            }
        };
        // Our ends never block, so that a program that stops reading cannot
        // hold the wait past its bound; the program's own ends are as usual.
        const auto never_blocks = [](int fd) {
            const int flags = fd < 0 ? 0 : ::fcntl(fd, F_GETFL);
            return fd < 0 || (flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0);
        };
        if (!make_pipe(in.data()) || !make_pipe(said.data()) || (most > 0 && !make_pipe(out.data())) ||
            !never_blocks(in[1]) || !never_blocks(said[0]) || !never_blocks(out[0])) {
            error = errno;
            reason = "cannot start " + args[0] + ": " + std::strerror(error);
            close_all();
            return -1;
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, most > 0 ? out[1] : said[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, said[1], STDERR_FILENO);

        // The program starts with every signal at its default and none
        // blocked, since ignored and blocked signals would survive exec.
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

        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        argv.reserve(copy.size() + 1);
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) {
            error = rc;
            reason = start_failure(args[0], rc);
            close_all();
            return -1;
        }
        to_child = std::exchange(in[1], -1);
        from_said = std::exchange(said[0], -1);
        from_output = std::exchange(out[0], -1);
        close_all();
        return pid;
    }

    // Writes as much of the job as the pipe takes now, and closes the pipe
    // once all of it is in (the end of the job's input).
    void send() {
        if (!write_all(to_child, bytes, sent)) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // the rest when it has read some
            broken = true;                                        // it went away
        }
        close_fd(to_child);
    }

    // Reads what the program has said and made so far, without waiting for
    // more: of what it says only the tail, of what it makes no more than
    // `most` bytes.
    void read_available() {
        read_from(from_said, said, [this] {
            if (said.size() > kMostSaid) said.erase(0, said.size() - kMostSaid);
            return true;
        });
        read_from(from_output, output, [this] { return !(too_much = output.size() > most); });
    }

    bool took_all() const { return sent == bytes.size() && !broken; }

    std::string_view bytes;
    std::size_t most;
    int to_child = -1;
    int from_said = -1;
    int from_output = -1;
    std::size_t sent = 0;
    bool broken = false;
    bool too_much = false;
    std::string said;
    std::string output;

private:
    // Reads `fd` into `into` until it has nothing more now, or `keep` says
    // to stop; closes it at its end.
    template <typename Keep>
    static void read_from(int& fd, std::string& into, Keep keep) {
        char buf[4096];
        while (fd >= 0) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                into.append(buf, static_cast<std::size_t>(n));
                if (!keep()) return;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                if (n == 0 || errno != EAGAIN) close_fd(fd);
                return;
            }
        }
    }
};

}  // namespace

ChildEnd run_child_job(const ChildJob& job, std::string_view input, const SignalWatch& signals,
                       const std::function<void()>& waiting) {
    ChildPipes child(input, job.most_output);
    std::string reason;
    int error = 0;
    const pid_t pid = child.start(job.argv, reason, error);
    if (pid < 0) return ChildEnd::not_started(std::move(reason), error == ENOENT);

    // The wait is for the program itself, not for the end of its output,
    // which a child it left behind may hold open.
    int exit_watch = open_exit_watch(pid);
    int status = 0;
    int remaining = job.bound_ms;
    int waited = 0;  // counted as the bound is
    bool told = false;
    int ending = 0;  // a signal that ended the run meanwhile
    // A signal that ends the run: the program gets a short grace.
    const auto hear_signals = [&] {
        if (ending != 0 || !signals.take) return;
        ending = signals.take();
        if (ending != 0) remaining = std::min(remaining, job.grace_ms);
    };
    child.send();
    Reaped reaped = reap(pid, status);
    while (reaped == Reaped::running) {
        const int signal_fd = ending == 0 && signals.fd ? signals.fd() : -1;
        pollfd fds[5];
        nfds_t n = 0;
        const auto watch = [&](int fd, short events) {
            if (fd < 0) return -1;
            fds[n] = {fd, events, 0};
            return static_cast<int>(n++);
        };
        const int w = watch(child.to_child, POLLOUT);
        const int r = watch(child.from_said, POLLIN);
        const int o = watch(child.from_output, POLLIN);
        const int s = watch(signal_fd, POLLIN);
        watch(exit_watch, POLLIN);
        const int slice = std::min(remaining, kSliceMs);
        poll(fds, n, slice);
        remaining -= slice;
        waited += slice;
        if (w >= 0 && fds[w].revents != 0) child.send();
        if ((r >= 0 && fds[r].revents != 0) || (o >= 0 && fds[o].revents != 0)) child.read_available();
        if (s >= 0 && (fds[s].revents & POLLIN) != 0) hear_signals();
        reaped = reap(pid, status);
        if (reaped == Reaped::running && !told && ending == 0 && job.tell_wait_ms > 0 && waited >= job.tell_wait_ms &&
            waiting) {
            told = true;
            waiting();
            // waiting() may have read a signal that came meanwhile.
            hear_signals();
        }
        if (reaped == Reaped::running && (remaining <= 0 || child.too_much)) {
            end_child(pid, exit_watch);
            break;
        }
    }
    close_fd(exit_watch);
    // What it said and made before it ended, without waiting for more.
    if (reaped != Reaped::running) child.read_available();
    ChildWork work{child.took_all(), std::move(child.said), std::move(child.output), ending};
    if (child.too_much) return ChildEnd::made_too_much(std::move(work));
    switch (reaped) {
    case Reaped::ended: return ChildEnd::reaped(status, std::move(work));
    case Reaped::elsewhere: return ChildEnd::reaped_elsewhere(std::move(work));
    case Reaped::running: break;
    }
    return ChildEnd::timed_out(std::move(work));
}

ChildEnd ChildEnd::reaped(int wait_status, ChildWork work) {
    if (WIFSIGNALED(wait_status)) return {Way::killed, WTERMSIG(wait_status), {}, std::move(work)};
    return {Way::exited, WEXITSTATUS(wait_status), {}, std::move(work)};
}

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/bin:/usr/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        std::string dir = dirs.substr(start, end - start);
        std::string file = (dir.empty() ? "." : dir) + "/" + name;
        if (is_executable(file)) return file;
        if (end == dirs.size()) return {};
        start = end + 1;
    }
}

}  // namespace quorrinth
