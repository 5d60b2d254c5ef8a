#include "posix/file_maker.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorrinth {

FileMaker::Made PosixFileMaker::make(const std::string& path, std::string_view bytes, std::string& reason) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return Made::Taken;
        reason = "cannot create " + path + ": " + std::strerror(errno);
        return Made::Failed;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            reason = "cannot write " + path + ": " + std::strerror(w < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(path.c_str());  // a half sheet is no sheet
            return Made::Failed;
        }
        done += static_cast<std::size_t>(w);
    }
    if (::close(fd) != 0) {
        reason = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return Made::Failed;
    }
    return Made::Yes;
}

}  // namespace quorrinth
