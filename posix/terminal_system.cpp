#include "posix/terminal_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace quorrinth {

int RealTerminalSystem::open_terminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK); }

void RealTerminalSystem::close(int fd) { ::close(fd); }

pid_t RealTerminalSystem::session_of(int fd) { return ::tcgetsid(fd); }

bool RealTerminalSystem::is_pipe_or_socket(int fd) {
    struct stat st = {};
    return ::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

bool RealTerminalSystem::get_modes(int fd, termios& modes) { return ::tcgetattr(fd, &modes) == 0; }

bool RealTerminalSystem::set_modes(int fd, const termios& modes) { return ::tcsetattr(fd, TCSANOW, &modes) == 0; }

void RealTerminalSystem::drop_input(int fd) { ::tcflush(fd, TCIFLUSH); }

bool RealTerminalSystem::window_size(int fd, winsize& size) { return ::ioctl(fd, TIOCGWINSZ, &size) == 0; }

int RealTerminalSystem::poll(pollfd* fds, nfds_t count, int timeout_ms) { return ::poll(fds, count, timeout_ms); }

ssize_t RealTerminalSystem::read(int fd, void* bytes, std::size_t count) { return ::read(fd, bytes, count); }

ssize_t RealTerminalSystem::write(int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); }

SignalHandler RealTerminalSystem::set_signal(int sig, SignalHandler handler, int flags) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    struct sigaction old = {};
    if (::sigaction(sig, &sa, &old) != 0) return SIG_ERR;
    return old.sa_handler;
}

void RealTerminalSystem::mask_signals(int how, const sigset_t& sigs) { ::sigprocmask(how, &sigs, nullptr); }

void RealTerminalSystem::raise(int sig) { (void)std::raise(sig); }

bool write_all(TerminalSystem& system, int fd, std::string_view bytes, std::size_t& done,
               const WaitForRoom& wait_for_room) {
    return write_all(fd, bytes, done, wait_for_room,
                     [&system](int to, const void* data, std::size_t count) { return system.write(to, data, count); });
}

}  // namespace quorrinth
