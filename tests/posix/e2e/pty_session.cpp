#include "tests/posix/e2e/pty_session.hpp"

#include "console/utf8.hpp"
#include "console/visible.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace quorrinth::e2e {

namespace {

// Written on the terminal by the harness behind the program's output, so
// that its return says that all before it has been read. An application
// string: a terminal shows nothing of it.
constexpr std::string_view kMark = "\x1b_quorrinth-e2e-catch-up\x1b\\";

// The program's colour of each terminal colour (index = the terminal's
// number: red is 1).
constexpr Colour kAnsiToColour[16] = {kBlack,     kRed,          kGreen,     kBrown,    kBlue,       kMagenta,
                                      kCyan,      kLightGray,    kDarkGray,  kLightRed, kLightGreen, kYellow,
                                      kLightBlue, kLightMagenta, kLightCyan, kWhite};

// The program's colour number (0-15) of a terminal colour; -2 for one it
// never uses (an RGB or 256-colour value).
int text_colour(const VTermColor& c) {
    if (!VTERM_COLOR_IS_INDEXED(&c) || c.indexed.idx >= 16) return -2;
    return kAnsiToColour[c.indexed.idx];
}

// The longest the harness blocks between two looks at the program, when
// nothing it reads wakes it sooner.
constexpr long kSliceMs = 50;

long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int settermprop(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = val->boolean != 0;
    return 1;
}

VTermScreenCallbacks make_callbacks() {
    VTermScreenCallbacks cb{};
    cb.settermprop = settermprop;
    return cb;
}
const VTermScreenCallbacks kCallbacks = make_callbacks();

// `text` as a report shows it: a line at a time, each control character
// in its visible form (a carriage return as ^M).
std::string shown(const std::string& text) {
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out += "  " + visible(std::string_view(text).substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return out;
}

[[noreturn]] void die(const char* what) {
    std::perror(what);
    _exit(127);
}

// Closes every descriptor from 3 up but those in `keep`.
void close_all_but(std::vector<int> keep) {
    std::sort(keep.begin(), keep.end());
    unsigned from = 3;
    for (int fd : keep) {
        if (fd < static_cast<int>(from)) continue;
        if (fd > static_cast<int>(from)) close_range(from, static_cast<unsigned>(fd) - 1, 0);
        from = static_cast<unsigned>(fd) + 1;
    }
    close_range(from, ~0U, 0);
}

// The stand-in shell: runs the program in a process group of its own in
// the terminal's foreground, tells the harness when it stops, and ends
// as the program ended.
[[noreturn]] void run_shell(const SessionOptions& o, int slave, int keys_read, int err_write, int out_write,
                            int status_write, const std::vector<std::string>& argv, const std::string& cwd) {
    // Nothing else of the harness stays open here: a terminal or a pipe of
    // another session held by this shell would keep it from seeing its end.
    close_all_but({slave, keys_read, err_write, out_write, status_write});
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTOU, SIGTTIN, SIGTERM}) signal(sig, SIG_IGN);
    int go[2];
    if (pipe(go) != 0) die("pipe");
    const pid_t child = fork();
    if (child < 0) die("fork");
    if (child == 0) {
        setpgid(0, 0);
        char c;
        close(go[1]);
        if (read(go[0], &c, 1) != 1) _exit(127);
        for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTOU, SIGTTIN, SIGTERM}) signal(sig, SIG_DFL);
        const rlimit no_core{0, 0};  // signals that dump core leave no files behind
        setrlimit(RLIMIT_CORE, &no_core);
        dup2(o.keys_from_pipe ? keys_read : slave, 0);
        dup2(o.stdout_to_pipe ? out_write : slave, 1);
        dup2(o.stderr_to_pipe ? err_write : slave, 2);
        close_all_but({});
        if (chdir(cwd.c_str()) != 0) die("chdir");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        die("exec");
    }
    setpgid(child, child);
    tcsetpgrp(slave, child);
    const int32_t id = child;
    if (write(status_write, &id, sizeof id) != sizeof id) _exit(127);
    close(go[0]);
    if (write(go[1], "g", 1) != 1) _exit(127);
    close(go[1]);
    for (;;) {
        int st = 0;
        if (waitpid(child, &st, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            _exit(127);
        }
        if (WIFSTOPPED(st)) {
            if (write(status_write, "S", 1) != 1) _exit(127);
            continue;
        }
        if (WIFEXITED(st)) _exit(WEXITSTATUS(st));
        signal(WTERMSIG(st), SIG_DFL);
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_UNBLOCK, &all, nullptr);
        kill(getpid(), WTERMSIG(st));
        _exit(128 + WTERMSIG(st));
    }
}

}  // namespace

std::string program_path() { return QUORRINTH_BINARY; }

PtySession::PtySession(SessionOptions o) {
    std::vector<std::string> argv = o.argv;
    if (argv.empty()) {
        // The clock frozen by preloading the time library into the program
        // itself, so that the process run is the program.
        argv = {program_path()};
        if (!o.wrap.empty()) argv = {"/bin/sh", "-c", o.wrap + " exec \"$0\" \"$@\"", program_path()};
        argv.insert(argv.end(), o.args.begin(), o.args.end());
        o.env.push_back(std::string("LD_PRELOAD=") + kFakeTimeLibrary);
        o.env.push_back(std::string("FAKETIME=") + kFrozenTime);
    }
    cwd_ = o.cwd;
    if (cwd_.empty()) {
        char tmpl[] = "/tmp/quorrinth-e2e-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp");
        cwd_ = tmpl;
        made_cwd_ = true;
    }
    if (o.lp) {
        const std::string bin = cwd_ + "/.bin";
        mkdir(bin.c_str(), 0755);
        if (!o.lp->empty()) {
            const std::string lp = bin + "/lp";
            FILE* f = std::fopen(lp.c_str(), "w");
            // The program finds nothing but this script on its PATH; the
            // script's own commands are found where the system keeps them,
            // or a stand-in that uses `cat` would end at once, before it has
            // read the job, and lose the race with the program's write.
            std::fprintf(f, "#!/bin/sh\nPATH=/usr/bin:/bin\n%s\n", o.lp->c_str());
            std::fclose(f);
            chmod(lp.c_str(), 0755);
        }
        o.env.push_back("PATH=" + bin);
    }
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(o.cols);
    ws.ws_row = static_cast<unsigned short>(o.rows);
    char name[128];
    if (openpty(&master_, &slave_, name, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    slave_name_ = name;

    fcntl(master_, F_SETFD, FD_CLOEXEC);
    stty_before_ = stty();

    int keys[2] = {-1, -1};
    int err[2] = {-1, -1};
    int out[2] = {-1, -1};
    int status[2];
    if (o.keys_from_pipe && pipe(keys) != 0) throw std::runtime_error("pipe");
    if (pipe(err) != 0 || pipe(out) != 0 || pipe(status) != 0) throw std::runtime_error("pipe");

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.emplace_back("TZ=UTC");
    env.emplace_back("TERM=xterm-256color");
    env.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    for (const std::string& e : o.env) env.push_back(e);

    shell_ = fork();
    if (shell_ < 0) throw std::runtime_error("fork");
    if (shell_ == 0) {
        clearenv();
        for (const std::string& e : env) {
            if (e.find('=') == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                putenv(const_cast<char*>(e.c_str()));
            }
        }
        close(master_);
        close(status[0]);
        for (int fd : {keys[1], err[0], out[0]}) {
            if (fd >= 0) close(fd);
        }
        run_shell(o, slave_, keys[0], err[1], out[1], status[1], argv, cwd_);
    }
    close(status[1]);
    close(err[1]);
    close(out[1]);
    if (keys[0] >= 0) close(keys[0]);
    keys_ = keys[1];
    err_ = err[0];
    out_ = out[0];
    status_ = status[0];
    int32_t id = -1;
    if (read(status_, &id, sizeof id) != sizeof id) throw std::runtime_error("the stand-in shell did not start");
    program_ = id;
    for (int fd : {slave_, keys_, err_, out_, status_}) {
        if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);  // for the commands a test runs beside
    }
    for (int fd : {master_, err_, out_, status_}) fcntl(fd, F_SETFL, O_NONBLOCK);
    struct stat st = {};
    if (fstat(slave_, &st) == 0) inputs_.terminal = st.st_rdev;
    if (fstat(status_, &st) == 0) inputs_.pipes = st.st_dev;
    if (keys_ >= 0 && fstat(keys_, &st) == 0) inputs_.key_pipe = st.st_ino;

    vt_ = vterm_new(o.rows, o.cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &kCallbacks, &cursor_visible_);
    vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
    if (end_ != End::Taken && shell_ > 0) {
        killpg(program_, SIGKILL);  // with what it started in its group (lp)
        kill(program_, SIGKILL);
        wait_exit(2000);
    }
    for (int fd : {master_, slave_, keys_, err_, out_, status_}) {
        if (fd >= 0) close(fd);
    }
    if (vt_ != nullptr) vterm_free(vt_);
    // The time library makes a semaphore and a memory segment named after
    // each process it is loaded into, and removes them only at a normal
    // exit: a program that a signal ended leaves them in /dev/shm, where
    // they would pile up and make faketime's own wrapper fail in a later
    // process that gets the same id. Its id is not reused before the ids
    // have gone round, so the names are still the program's own.
    if (program_ > 0) {
        for (const char* name : {"/dev/shm/faketime_shm_", "/dev/shm/sem.faketime_sem_"})
            ::unlink((name + std::to_string(program_)).c_str());
    }
    if (made_cwd_) {
        std::error_code ec;
        std::filesystem::remove_all(cwd_, ec);
    }
}

void PtySession::type(const std::string& bytes) {
    const int fd = keys_ >= 0 ? keys_ : master_;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN) {
            pump(10);
        } else {
            return;
        }
    }
}

void PtySession::close_keys() {
    if (keys_ >= 0) close(keys_);
    keys_ = -1;
}

void PtySession::signal(int sig) { kill(program_, sig); }

void PtySession::resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
    vterm_set_size(vt_, rows, cols);
}

std::string PtySession::drain(int& fd, std::string& into) {
    if (fd < 0) return into;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            close(fd);
            fd = -1;
        }
        break;
    }
    return into;
}

// Reads what the terminal and the stand-in shell say, waiting up to
// `timeout_ms` for the first of them.
void PtySession::pump(int timeout_ms) {
    pollfd fds[2] = {{reading_ ? master_ : -1, POLLIN, 0}, {status_, POLLIN, 0}};
    if (fds[0].fd < 0 && fds[1].fd < 0) {
        poll(nullptr, 0, timeout_ms);
        return;
    }
    if (poll(fds, 2, timeout_ms) <= 0) return;
    if (fds[1].revents != 0) hear_shell();
    if (fds[0].revents == 0) return;
    char buf[8192];
    for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        take(buf, static_cast<std::size_t>(n));
    }
    vterm_screen_flush_damage(screen_);
}

// The stand-in shell writes a byte for each stop of the program, and its
// end of the pipe closes when it ends, as the program ended.
void PtySession::hear_shell() {
    char said[64];
    ssize_t n = 0;
    while ((n = read(status_, said, sizeof said)) > 0) stops_ += static_cast<int>(std::count(said, said + n, 'S'));
    if (n == 0) {
        close(status_);
        status_ = -1;
        end_ = End::ShellEnded;
    }
}

void PtySession::pump_until(const std::function<bool()>& done, int timeout_ms) {
    const long end = now_ms() + timeout_ms;
    for (long left = timeout_ms; !done() && left > 0; left = end - now_ms())
        pump(static_cast<int>(std::min(left, kSliceMs)));
}

// What the terminal sent: to the emulator and the raw record, the
// catch-up mark taken out. While a mark is awaited, an end that may be
// its start is held back until the next bytes tell.
void PtySession::take(const char* bytes, std::size_t n) {
    std::string in = std::move(held_);
    held_.clear();
    in.append(bytes, n);
    std::size_t keep = in.size();
    if (mark_ == Mark::OnItsWay) {
        if (const std::size_t at = in.find(kMark); at != std::string::npos) {
            in.erase(at, kMark.size());
            mark_ = Mark::Back;
            keep = in.size();
        } else {
            for (std::size_t k = std::min(kMark.size() - 1, in.size()); k > 0; --k) {
                if (std::string_view(in).substr(in.size() - k) == kMark.substr(0, k)) {
                    keep = in.size() - k;
                    break;
                }
            }
        }
    }
    held_ = in.substr(keep);
    raw_.append(in, 0, keep);
    vterm_input_write(vt_, in.data(), keep);
}

::testing::AssertionResult PtySession::wait_until(const std::function<bool()>& done, int timeout_ms,
                                                  const std::string& what) {
    const long end = now_ms() + timeout_ms;
    for (;;) {
        if (done()) return ::testing::AssertionSuccess();
        if (end_ != End::Running) {
            finish_end(end);
            if (done()) return ::testing::AssertionSuccess();
            return missed(what, "the program " + doing());
        }
        if (const Activity a = settled(); a != Activity::Busy) {
            if (done()) return ::testing::AssertionSuccess();
            return missed(what, a == Activity::Stopped ? "the program is stopped"
                                                       : "the program waits for input, everything it wrote read");
        }
        const long left = end - now_ms();
        if (left <= 0) return missed(what, "after " + std::to_string(timeout_ms) + " ms the program " + doing());
        pump(static_cast<int>(std::min(left, kSliceMs)));
    }
}

::testing::AssertionResult PtySession::wait_for_text(int x, int y, const std::string& text, int timeout_ms) {
    return wait_until([&] { return text_at(x, y, text.size()) == text; }, timeout_ms,
                      "\"" + text + "\" at column " + std::to_string(x) + ", row " + std::to_string(y));
}

::testing::AssertionResult PtySession::wait_for_cursor(int x, int y, int timeout_ms) {
    return wait_until([&] { return cursor_visible_ && cursor_x() == x && cursor_y() == y; }, timeout_ms,
                      "the cursor shown at column " + std::to_string(x) + ", row " + std::to_string(y));
}

bool PtySession::catch_up(int timeout_ms) {
    if (!reading_) return false;
    // Its own way onto the terminal, so that the program's descriptors
    // stay as they are; never blocking.
    const int fd = open(slave_name_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    mark_ = Mark::OnItsWay;
    const bool sent = write(fd, kMark.data(), kMark.size()) == static_cast<ssize_t>(kMark.size());
    close(fd);
    if (sent) pump_until([&] { return mark_ == Mark::Back; }, timeout_ms);
    const bool back = mark_ == Mark::Back;
    mark_ = Mark::None;
    if (!held_.empty()) {
        const std::string rest = std::move(held_);
        held_.clear();
        take(rest.data(), rest.size());
        vterm_screen_flush_damage(screen_);
    }
    return back;
}

// Whether the program's screen can change only by what the test does: it
// is stopped, or it waits for input with none on its way and everything
// it wrote read; and what else the session runs waits on it. Busy
// otherwise. Keys typed are on their way until the terminal has taken
// them in: a poll of its own makes the kernel hand them over (and so
// wake a program that polls for them) before it looks.
Activity PtySession::settled() {
    if (!reading_ || end_ != End::Running) return Activity::Busy;
    pollfd keys{slave_, POLLIN, 0};
    poll(&keys, 1, 0);
    if (!may_be_settled(program_, inputs_)) return Activity::Busy;
    const ProcessState before = session_state(shell_, inputs_);
    if (before.activity == Activity::Busy) return Activity::Busy;
    if (!catch_up()) return Activity::Busy;
    // And none of it has run meanwhile: each wake and sleep again is a switch.
    const ProcessState after = session_state(shell_, inputs_);
    if (after.activity != before.activity || after.calls != before.calls || after.switches != before.switches)
        return Activity::Busy;
    return after.activity;
}

void PtySession::fill_output() {
    const int fd = open(slave_name_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    const std::string nothing(4096, '\0');  // bytes that a terminal does not show
    while (write(fd, nothing.data(), nothing.size()) > 0) {}
    close(fd);
}

void PtySession::shell_says(const std::string& text) {
    const int fd = open(slave_name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    const bool said = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (said) catch_up();
}

int PtySession::unread_keys() const {
    int n = -1;
    return ioctl(slave_, FIONREAD, &n) == 0 ? n : -1;
}

std::string PtySession::row(int y) const {
    std::string out;
    int rows = 0;
    int cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    for (int x = 0; x < cols; ++x) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{y - 1, x}, &cell);
        quorrinth::append_utf8(out, cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    return out;
}

std::string PtySession::text_at(int x, int y, std::size_t n) const {
    const std::string r = row(y);
    return static_cast<std::size_t>(x - 1) < r.size() ? r.substr(static_cast<std::size_t>(x - 1), n) : std::string();
}

int PtySession::fg(int x, int y) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &cell);
    return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? kHostColour : text_colour(cell.fg);
}

int PtySession::bg(int x, int y) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &cell);
    return VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? kHostColour : text_colour(cell.bg);
}

int PtySession::cursor_x() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

int PtySession::cursor_y() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

int PtySession::wait_exit(int timeout_ms) {
    const long end = now_ms() + timeout_ms;
    for (;;) {
        if (end_ != End::Running) {
            finish_end(end);
            return exit_status_;
        }
        const long left = end - now_ms();
        if (left <= 0 || settled() != Activity::Busy) return -1;
        pump(static_cast<int>(std::min(left, kSliceMs)));
    }
}

// Once the shell has ended: its status, and everything written on the
// terminal, also by what the program left behind that still holds it.
void PtySession::finish_end(long until_ms) {
    if (end_ == End::Taken) return;
    int st = 0;
    while (waitpid(shell_, &st, 0) < 0 && errno == EINTR) {}
    exit_status_ = st;
    end_ = End::Taken;
    catch_up();  // the program's own output: all there, the mark comes back at once
    // What it left behind may still write there (a console host under wine).
    while (session_holds(shell_, slave_name_) && now_ms() < until_ms) {
        pump(static_cast<int>(std::min(until_ms - now_ms(), kSliceMs)));
        catch_up();
    }
}

::testing::AssertionResult PtySession::exits_with(int code, int timeout_ms) {
    const int st = wait_exit(timeout_ms);
    if (st >= 0 && WIFEXITED(st) && WEXITSTATUS(st) == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program was to exit with status " << code << ", but it " << doing()
                                         << ".\n"
                                         << details();
}

::testing::AssertionResult PtySession::killed_by(int sig, int timeout_ms) {
    const int st = wait_exit(timeout_ms);
    if (st >= 0 && WIFSIGNALED(st) && WTERMSIG(st) == sig) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program was to be ended by signal " << sig << " (" << strsignal(sig)
                                         << "), but it " << doing() << ".\n"
                                         << details();
}

::testing::AssertionResult PtySession::wait_stopped(int timeout_ms) {
    const long end = now_ms() + timeout_ms;
    for (;;) {
        if (stops_ > 0) {
            --stops_;
            catch_up();  // what it wrote before it stopped
            return ::testing::AssertionSuccess();
        }
        if (end_ != End::Running) {
            finish_end(end);
            return missed("a stop", "the program " + doing());
        }
        // Stopped, it is a matter of the shell's word.
        if (settled() == Activity::WaitsForInput) return missed("a stop", "the program waits for input");
        const long left = end - now_ms();
        if (left <= 0) return missed("a stop", "after " + std::to_string(timeout_ms) + " ms the program " + doing());
        pump(static_cast<int>(std::min(left, kSliceMs)));
    }
}

::testing::AssertionResult PtySession::missed(const std::string& what, const std::string& why) {
    return ::testing::AssertionFailure() << "waited for " << what << ", but " << why << ".\n" << details();
}

// What the program is doing, or how it ended.
std::string PtySession::doing() {
    if (end_ == End::Taken) {
        if (WIFEXITED(exit_status_)) return "exited with status " + std::to_string(WEXITSTATUS(exit_status_));
        if (WIFSIGNALED(exit_status_)) {
            const int sig = WTERMSIG(exit_status_);
            return "was ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
        }
        return "ended with wait status " + std::to_string(exit_status_);
    }
    if (end_ == End::ShellEnded) return "has ended";
    const ProcessState now = session_state(shell_, inputs_);
    switch (now.activity) {
    case Activity::WaitsForInput: return "is running, waiting for input";
    case Activity::Stopped: return "is stopped";
    case Activity::Busy: break;
    }
    std::string call = process_detail::read_text("/proc/" + std::to_string(program_) + "/syscall");
    while (!call.empty() && call.back() == '\n') call.pop_back();
    return "is running (system call: " + (call.empty() ? std::string("unknown") : call) + ")";
}

std::string PtySession::account() { return "the program " + doing() + ".\n" + details(); }

std::string PtySession::details() {
    std::ostringstream out;
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"standard error", stderr_text()},
                                     std::pair<const char*, std::string>{"standard output", stdout_text()}}) {
        if (text.empty()) continue;
        constexpr std::size_t kMost = 4000;
        out << name << (text.size() > kMost ? " (its end)" : "") << ":\n"
            << shown(text.size() > kMost ? text.substr(text.size() - kMost) : text);
    }
    int rows = 0, cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    out << "the screen (" << cols << "x" << rows << ", the cursor " << (cursor_visible_ ? "shown" : "hidden")
        << " at column " << cursor_x() << ", row " << cursor_y() << (reading_ ? "" : "; not read for a while")
        << "):\n";
    for (int y = 1; y <= rows; ++y) {
        std::string line = row(y);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) out << (y < 10 ? " " : "") << y << "|" << line << "\n";
    }
    return out.str();
}

void PtySession::resume() { killpg(program_, SIGCONT); }  // as a shell's fg does

std::string PtySession::stty() const {
    termios t{};
    if (tcgetattr(slave_, &t) != 0) return std::string("(no modes: ") + std::strerror(errno) + ")";
    char buf[64];
    std::snprintf(buf, sizeof buf, "iflag %x oflag %x cflag %x lflag %x cc", static_cast<unsigned>(t.c_iflag),
                  static_cast<unsigned>(t.c_oflag), static_cast<unsigned>(t.c_cflag), static_cast<unsigned>(t.c_lflag));
    std::string out = buf;
    for (cc_t c : t.c_cc) out += ' ' + std::to_string(static_cast<unsigned>(c));
    return out;
}

std::string PtySession::stderr_text() { return drain(err_, err_text_); }
std::string PtySession::stdout_text() { return drain(out_, out_text_); }

}  // namespace quorrinth::e2e
