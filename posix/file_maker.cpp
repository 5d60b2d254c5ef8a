#include "posix/file_maker.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace quorrinth {

namespace {

// Writes all of `bytes` to the open file `fd`, onto the disk as well with
// `sync`, and closes it; false with errno set by the first failure (ENOSPC
// when the file system took no byte and said nothing).
bool write_and_close(int fd, std::string_view bytes, bool sync) {
    bool ok = true;
    int error = 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            error = w == 0 ? ENOSPC : errno;
        } else {
            done += static_cast<std::size_t>(w);
        }
    }
    if (ok && sync && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

std::string failed(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

FileMaker::Made PosixFileMaker::make(const std::string& path, std::string_view bytes, std::string& reason) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return Made::Taken;
        reason = failed("create", path);
        return Made::Failed;
    }
    if (!write_and_close(fd, bytes, false)) {
        reason = failed("write", path);
        ::unlink(path.c_str());  // a half sheet is no sheet
        return Made::Failed;
    }
    return Made::Yes;
}

// The new bytes go to a new file in the same folder, which rename puts in
// the place of the old one at once: a reader sees the old file or the new
// one whole, never a part. It is on the disk before it takes the place,
// so that a crash just after does not leave an empty file. A link is
// followed (the file it names is replaced, not the link), the file that
// was there keeps its permissions, and anything but a plain file (a
// device, a pipe, a folder) is left alone.
bool PosixFileMaker::replace(const std::string& path, std::string_view bytes, std::string& reason) {
    struct stat old = {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        reason = "cannot write " + path + ": it is not a plain file";
        return false;
    }
    std::string target = path;
    if (char* real = exists ? ::realpath(path.c_str(), nullptr) : nullptr) {
        target = real;
        std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(folder.size());
    int fd = -1;
    std::string part;
    for (int n = 0; fd < 0 && n < 100; ++n) {
        part = folder;
        part += "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".part";
        fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reason = failed("write", path);
        return false;
    }
    if (exists) (void)::fchmod(fd, old.st_mode & 07777);
    if (!write_and_close(fd, bytes, true) || ::rename(part.c_str(), target.c_str()) != 0) {
        reason = failed("write", path);
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

std::string PosixFileMaker::full_path(const std::string& path) const {
    if (path.starts_with('/')) return path;
    std::array<char, PATH_MAX> here{};
    if (::getcwd(here.data(), here.size()) == nullptr) return path;
    return std::string(here.data()) + "/" + path;
}

SheetFolders sheet_folders() {
    SheetFolders where;
    where.folders = {""};
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') where.folders.emplace_back(home);
    const char* tmp = std::getenv("TMPDIR");
    where.folders.emplace_back(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    return where;
}

}  // namespace quorrinth
