#include "posix/terminal_writer.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace quorrinth {

bool TerminalWriter::send(std::string_view bytes, bool wait) const {
    if (fd_ < 0) return true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait) {
            const int signals = signal_fd_();
            pollfd fds[2] = {{fd_, POLLOUT, 0}, {signals, POLLIN, 0}};
            const int r = poll(fds, signals >= 0 ? 2 : 1, -1);
            if (r < 0 && errno != EINTR) return false;
            if (r > 0 && (fds[1].revents & POLLIN)) return false;
            continue;
        }
        return false;  // the terminal has gone, or it is not waited for
    }
    return true;
}

}  // namespace quorrinth
