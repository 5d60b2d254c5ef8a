#include "posix/write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace quorrinth {

bool write_all(int fd, std::string_view bytes, std::size_t& done, const WaitForRoom& wait_for_room,
               const WriteCall& write_call) {
    while (done < bytes.size()) {
        const char* rest = bytes.data() + done;
        const std::size_t count = bytes.size() - done;
        const ssize_t n = write_call ? write_call(fd, rest, count) : ::write(fd, rest, count);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for_room) {
            if (wait_for_room()) continue;
            errno = EAGAIN;
            return false;
        }
        if (n == 0) errno = ENOSPC;
        return false;
    }
    return true;
}

}  // namespace quorrinth
