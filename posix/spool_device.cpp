#include "posix/spool_device.hpp"

#include "posix/file_maker.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

namespace quorrinth {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string first_line(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

SpoolDevice::~SpoolDevice() { stop_job(); }

void SpoolDevice::begin(std::string_view title) {
    std::signal(SIGPIPE, SIG_IGN);  // lp may go away; its pipe then says EPIPE
    stop_job();
    title_ = title;
    bytes_.clear();
    failed_ = false;
    reason_.clear();

    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        failed_ = true;
        reason_ = std::strerror(errno);
        return;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        failed_ = true;
        reason_ = std::strerror(errno);
        return;
    }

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

    std::string name = title_;
    std::vector<char*> argv = {const_cast<char*>("lp"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                               const_cast<char*>("raw"), const_cast<char*>("-t"), name.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "lp", &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        failed_ = true;
        reason_ = rc == ENOENT ? "there is no lp command" : std::string("lp: ") + std::strerror(rc);
        return;
    }
    lp_ = pid;
    to_lp_ = in[1];
    from_lp_ = out[0];
}

void SpoolDevice::put(unsigned char byte) {
    bytes_ += static_cast<char>(byte);
    if (failed_ || to_lp_ < 0) return;
    for (;;) {
        const ssize_t w = ::write(to_lp_, &byte, 1);
        if (w == 1) return;
        if (w < 0 && errno == EINTR) continue;
        failed_ = true;  // lp has gone (EPIPE): the file will hold the sheet
        close_fd(to_lp_);
        return;
    }
}

void SpoolDevice::stop_job() {
    close_fd(to_lp_);
    if (lp_ > 0) {
        std::string said;
        char buf[512];
        for (;;) {
            const ssize_t n = from_lp_ >= 0 ? ::read(from_lp_, buf, sizeof buf) : 0;
            if (n > 0) {
                if (said.size() < 4096) said.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        int status = 0;
        while (waitpid(lp_, &status, 0) < 0 && errno == EINTR) {
        }
        lp_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed_ = true;
            const std::string line = first_line(said);
            reason_ = line.empty() ? "lp failed" : line;
        }
    }
    close_fd(from_lp_);
}

PrintOutcome SpoolDevice::finish() {
    stop_job();
    if (!failed_) return {};
    PrintOutcome outcome;
    PosixFileMaker files;
    const KeptSheet kept = keep_sheet(files, {""}, '/', title_, bytes_);
    if (!kept.kept()) {
        outcome.ok = false;
        outcome.notice = "The sheet could not be printed or saved.";
        outcome.error = "quorrinth: the sheet could not be printed (" + reason_ + ") or saved (" + kept.reason + ")";
    } else {
        outcome.notice = "Sheet saved in " + kept.path + " (" + reason_ + ")";
    }
    return outcome;
}

}  // namespace quorrinth
