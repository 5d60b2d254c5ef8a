/*
 * Sends text to stdout piece by piece, each after a wait for room or a signal; a failure drops the
 * rest and stays set in failed_.
 */
#include "posix/standard_output.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>

namespace quorrinth {

void StandardOutput::write(std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {Terminal::signal_fd(), POLLIN, 0}};
        const int r = system_.poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
        if (r < 0 && errno != EINTR) {
            failed_ = true;
            return;
        }
        if (r < 0 || (fds[1].revents & POLLIN) != 0) {
            terminal_.end_if_interrupted_in_wait();  // throws when a signal ends the run
            continue;
        }
        const std::size_t most = std::min<std::size_t>(text.size() - done, PIPE_BUF);
        // The prefix grows while done marks what has gone: with a PIPE_BUF of 4096, 5000 bytes go
        // as 0 to 4095, then 4096 to 4999.
        if (!write_all(system_, STDOUT_FILENO, text.substr(0, done + most), done)) {
            failed_ = true;
            return;
        }
    }
}

}  // namespace quorrinth
