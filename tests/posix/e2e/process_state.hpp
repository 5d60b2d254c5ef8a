// What the processes of a session are doing, as the kernel tells through
// /proc: whether they can only wait for what the test gives (a key, a
// signal, a resize), so that a test that sees the wrong screen knows that
// nothing more will come and need not wait out a time-out.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quorrinth::e2e {

// What a wait for input may poll: the session's terminal and key pipe.
struct SessionInputs {
    dev_t terminal = 0;  // the pseudo-terminal's device number
    dev_t pipes = 0;     // the file system of pipes
    ino_t key_pipe = 0;  // the key pipe, or 0 without one
};

enum class Activity {
    Busy,           // running, or asleep in a wait that may end without the test
    WaitsForInput,  // asleep in poll without a time-out on inputs alone, the rest waiting on it
    Stopped,        // stopped by a signal until it is continued, the rest waiting on it
};

struct ProcessState {
    Activity activity = Activity::Busy;
    std::string calls;        // the system call each process is in, as /proc/PID/syscall says
    long long switches = -1;  // their voluntary context switches: each sleep adds one
};

namespace process_detail {

// The text of a file of /proc; what came before a read failed, when the
// process goes meanwhile.
inline std::string read_text(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

inline std::string proc_of(pid_t pid) { return "/proc/" + std::to_string(pid); }

// A number in /proc's encoding of a device (the tty_nr of stat).
inline dev_t device_of(unsigned long long nr) {
    return makedev(static_cast<unsigned>((nr >> 8) & 0xfff),
                   static_cast<unsigned>((nr & 0xff) | ((nr >> 12) & 0xfff00)));
}

// What /proc/PID/stat says of a process: "pid (name) S ppid pgrp session
// tty_nr ...", where the name may hold anything but the last ')'.
struct Stat {
    char state = '?';
    long long session = -1;
    unsigned long long tty_nr = 0;
};

inline Stat stat_of(pid_t pid) {
    Stat st;
    const std::string text = read_text(proc_of(pid) + "/stat");
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return st;
    std::istringstream fields(text.substr(name_end + 1));
    long long parent = 0, group = 0;
    fields >> st.state >> parent >> group >> st.session >> st.tty_nr;
    return st;
}

// The field of /proc/PID/status named `key`, -1 without it.
inline long long status_field(const std::string& status, const std::string& key) {
    const std::size_t at = status.find("\n" + key + ":");
    return at == std::string::npos ? -1 : std::atoll(status.c_str() + at + key.size() + 2);
}

// The descriptors of `pid` that write into the pipe `pipe`.
inline int writers_in(pid_t pid, const struct stat& pipe) {
    const std::string proc = proc_of(pid);
    DIR* dir = opendir((proc + "/fd").c_str());
    if (dir == nullptr) return 0;
    int writers = 0;
    while (const dirent* e = readdir(dir)) {
        struct stat st = {};
        const std::string fd = e->d_name;
        if (stat((proc + "/fd/" + fd).c_str(), &st) != 0 || st.st_ino != pipe.st_ino || st.st_dev != pipe.st_dev)
            continue;
        const std::string info = read_text(proc + "/fdinfo/" + fd);
        const std::size_t at = info.find("flags:");
        if (at != std::string::npos && (std::strtol(info.c_str() + at + 6, nullptr, 8) & O_ACCMODE) != O_RDONLY)
            ++writers;
    }
    closedir(dir);
    return writers;
}

// The ids of every process.
inline std::vector<pid_t> every_process() {
    std::vector<pid_t> ids;
    if (DIR* dir = opendir("/proc")) {
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] >= '1' && e->d_name[0] <= '9') ids.push_back(std::atoi(e->d_name));
        }
        closedir(dir);
    }
    return ids;
}

// `root` and all its descendants.
inline std::vector<pid_t> tree_of(pid_t root) {
    std::vector<pid_t> tree = {root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const std::string tasks = proc_of(tree[i]) + "/task";
        DIR* dir = opendir(tasks.c_str());
        if (dir == nullptr) continue;
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            std::istringstream children(read_text(tasks + "/" + e->d_name + "/children"));
            for (pid_t child = 0; children >> child;) tree.push_back(child);
        }
        closedir(dir);
    }
    return tree;
}

// What one process is asleep in, as far as the session's waiting goes.
enum class Sleep {
    None,      // it runs, or its sleep may end by itself
    ForInput,  // poll without a time-out on the terminal, the key pipe or a pipe of its own
    ForChild,  // wait4 or waitid
    OnPipe,    // a read from an empty pipe, which a writer may fill
    Stopped,
};

struct Look {
    Sleep sleep = Sleep::None;
    std::string call;
    long long switches = 0;
    struct stat pipe = {};  // the pipe it reads, when OnPipe
};

// Whether descriptor `fd` of `pid` is one of the inputs: the terminal (as
// /dev/tty too, its controlling one), the key pipe, or a pipe the process
// writes into itself (a signal handler's).
inline bool is_input(pid_t pid, int fd, dev_t controlling, const SessionInputs& inputs) {
    struct stat st = {};
    if (stat((proc_of(pid) + "/fd/" + std::to_string(fd)).c_str(), &st) != 0) return false;
    if (S_ISCHR(st.st_mode)) {
        return st.st_rdev == inputs.terminal || (st.st_rdev == makedev(5, 0) && controlling == inputs.terminal);
    }
    if (!S_ISFIFO(st.st_mode)) return false;
    return (st.st_dev == inputs.pipes && st.st_ino == inputs.key_pipe) || writers_in(pid, st) > 0;
}

// Whether the endless poll at `fds` (`n` of them) in `pid`'s memory waits
// for inputs alone.
inline bool polls_inputs(pid_t pid, unsigned long long fds, unsigned long long n, dev_t controlling,
                         const SessionInputs& inputs) {
    pollfd polled[16];
    if (n == 0 || n > std::size(polled)) return false;
    const int mem = open((proc_of(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (mem < 0) return false;
    const auto size = static_cast<ssize_t>(n * sizeof(pollfd));
    const bool read = pread(mem, polled, static_cast<std::size_t>(size), static_cast<off_t>(fds)) == size;
    close(mem);
    return read && std::all_of(polled, polled + n, [&](const pollfd& p) {
               return p.fd < 0 ||  // poll passes over it
                      ((p.events & POLLOUT) == 0 && is_input(pid, p.fd, controlling, inputs));
           });
}

inline Look look_at(pid_t pid, const SessionInputs& inputs) {
    Look look;
    const std::string proc = proc_of(pid);
    const Stat st = stat_of(pid);
    const std::string status = read_text(proc + "/status");
    if (status_field(status, "Threads") != 1) return look;  // another thread may be busy
    look.switches = status_field(status, "voluntary_ctxt_switches");
    look.call = std::to_string(pid) + ": " + read_text(proc + "/syscall");
    if (st.state == 'T') look.sleep = Sleep::Stopped;  // ('t', a tracer's stop, ends by itself)
    if (st.state != 'S') return look;
    // "nr arg1 arg2 ... sp pc" in hex, or "running".
    std::istringstream call(look.call.substr(look.call.find(' ') + 1));
    long long nr = -1;
    unsigned long long args[6] = {};
    call >> nr >> std::hex;
    for (unsigned long long& a : args) call >> a;
    if (!call) return look;
    constexpr long long kRead = 0, kPoll = 7, kWait4 = 61, kWaitid = 247, kPpoll = 271;
    if (nr == kWait4 || nr == kWaitid) {
        look.sleep = Sleep::ForChild;
    } else if (nr == kRead) {
        const bool pipe = ::stat((proc + "/fd/" + std::to_string(args[0])).c_str(), &look.pipe) == 0 &&
                          S_ISFIFO(look.pipe.st_mode);
        if (pipe) look.sleep = Sleep::OnPipe;
    } else if ((nr == kPoll && static_cast<int>(args[2]) < 0) || (nr == kPpoll && args[2] == 0)) {
        if (polls_inputs(pid, args[0], args[1], device_of(st.tty_nr), inputs)) look.sleep = Sleep::ForInput;
    }
    return look;
}

// Whether every descriptor that writes into `pipe` is held by a process
// of `tree`.
inline bool written_only_from(const struct stat& pipe, const std::vector<pid_t>& tree) {
    for (pid_t pid : every_process()) {
        if (std::find(tree.begin(), tree.end(), pid) == tree.end() && writers_in(pid, pipe) > 0) return false;
    }
    return true;
}

}  // namespace process_detail

// What `root` and its descendants are doing now: waiting for input when
// one polls for it and each of the others waits for a child or for a
// pipe that only they write into.
inline ProcessState session_state(pid_t root, const SessionInputs& inputs) {
    using namespace process_detail;
    ProcessState state;
    const std::vector<pid_t> tree = tree_of(root);
    std::vector<Look> looks;
    for (pid_t pid : tree) {
        looks.push_back(look_at(pid, inputs));
        if (looks.back().sleep == Sleep::None) return state;
    }
    state.switches = 0;
    for (const Look& look : looks) {
        state.calls += look.call;
        state.switches += look.switches;
    }
    for (const Look& look : looks) {
        if (look.sleep == Sleep::OnPipe && !written_only_from(look.pipe, tree)) return state;
    }
    const auto sleeping = [&](Sleep sleep) {
        return std::any_of(looks.begin(), looks.end(), [&](const Look& l) { return l.sleep == sleep; });
    };
    if (sleeping(Sleep::Stopped)) {
        state.activity = Activity::Stopped;
    } else if (sleeping(Sleep::ForInput)) {
        state.activity = Activity::WaitsForInput;
    }
    return state;
}

// Whether a process of the session led by `leader` holds the terminal
// `name` (/dev/pts/N) open, by that name or as its controlling one.
inline bool session_holds(pid_t leader, const std::string& name) {
    using namespace process_detail;
    for (pid_t pid : every_process()) {
        if (stat_of(pid).session != leader) continue;
        DIR* dir = opendir((proc_of(pid) + "/fd").c_str());
        if (dir == nullptr) continue;
        bool held = false;
        while (const dirent* e = readdir(dir)) {
            char target[256] = {};
            if (readlink((proc_of(pid) + "/fd/" + e->d_name).c_str(), target, sizeof target - 1) <= 0) continue;
            held = held || name == target || std::string_view(target) == "/dev/tty";
        }
        closedir(dir);
        if (held) return true;
    }
    return false;
}

// The children of `pid`, in the order they came.
inline std::vector<pid_t> children_of(pid_t pid) {
    std::istringstream in(
        process_detail::read_text(process_detail::proc_of(pid) + "/task/" + std::to_string(pid) + "/children"));
    std::vector<pid_t> ids;
    for (pid_t id = 0; in >> id;) ids.push_back(id);
    return ids;
}

// The child of `parent` that runs the program `name`, or -1.
inline pid_t child_named(pid_t parent, const std::string& name) {
    for (pid_t child : children_of(parent)) {
        if (process_detail::read_text(process_detail::proc_of(child) + "/comm") == name + "\n") return child;
    }
    return -1;
}

// The state letter of `pid` as /proc tells it: S asleep, T stopped, Z
// ended and not yet waited for.
inline char state_of(pid_t pid) { return process_detail::stat_of(pid).state; }

// Whether `pid` is asleep in poll (whatever its time-out).
inline bool asleep_in_poll(pid_t pid) {
    constexpr const char* kPoll = "7 ";  // the system call's number, as /proc/PID/syscall begins
    return state_of(pid) == 'S' &&
           process_detail::read_text(process_detail::proc_of(pid) + "/syscall").starts_with(kPoll);
}

// A process's own counts of its input and output, from the kernel: the
// bytes its reads took, and its write calls (also those that failed).
struct ProcessIo {
    long long bytes_read = -1;
    long long write_calls = -1;
};

inline ProcessIo io_of(pid_t pid) {
    ProcessIo io;
    std::istringstream in(process_detail::read_text(process_detail::proc_of(pid) + "/io"));
    std::string key;
    long long value = 0;
    while (in >> key >> value) {
        if (key == "rchar:") io.bytes_read = value;
        if (key == "syscw:") io.write_calls = value;
    }
    return io;
}

// Whether `pid` alone is asleep where a settled session may be: the
// quick look before the session's.
inline bool may_be_settled(pid_t pid, const SessionInputs& inputs) {
    return process_detail::look_at(pid, inputs).sleep != process_detail::Sleep::None;
}

}  // namespace quorrinth::e2e
