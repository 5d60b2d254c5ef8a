#include "posix/terminal_writer.hpp"

#include <cerrno>
#include <cstddef>

namespace quorrinth {

bool TerminalWriter::send(std::string_view bytes, bool wait) const {
    if (fd_ < 0) return true;
    // The wait for room polls beside the signal pipe: a signal drops the
    // rest of the bytes.
    const WaitForRoom room = [this] {
        const int signals = signal_fd_();
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {signals, POLLIN, 0}};
        const int r = system_.poll(fds, signals >= 0 ? 2 : 1, -1);
        if (r < 0 && errno != EINTR) return false;
        return !(r > 0 && (fds[1].revents & POLLIN) != 0);
    };
    std::size_t done = 0;
    return write_all(system_, fd_, bytes, done, wait ? room : WaitForRoom{});
}

}  // namespace quorrinth
