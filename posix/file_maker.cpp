#include "posix/file_maker.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "posix/write_all.hpp"

namespace quorrinth {

// It is on the disk before a replace puts it in place, with `sync`, so
// that a crash just after does not leave an empty file.
SystemFileMaker::Wrote PosixFileMaker::write_new(const std::string& path, std::string_view bytes, bool sync,
                                                 const std::string& like, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int failure = errno;
        error = std::strerror(failure);
        return failure == EEXIST ? Wrote::Exists : Wrote::NotCreated;
    }
    struct stat old = {};
    if (!like.empty() && ::stat(like.c_str(), &old) == 0) (void)::fchmod(fd, old.st_mode & 07777);
    bool ok = write_all(fd, bytes) && (!sync || ::fsync(fd) == 0);
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok) return Wrote::Yes;
    error = std::strerror(failure);
    return Wrote::NotWritten;
}

void PosixFileMaker::remove(const std::string& path) { ::unlink(path.c_str()); }

bool PosixFileMaker::replaced_file(const std::string& path, std::string& file, std::string& error) {
    file = path;
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0) return true;  // a new file
    if (!S_ISREG(st.st_mode)) {
        error = "it is not a plain file";
        return false;
    }
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        file = real;
        std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
    }
    return true;
}

bool PosixFileMaker::move_over(const std::string& from, const std::string& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
}

unsigned long PosixFileMaker::process_id() const { return static_cast<unsigned long>(::getpid()); }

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
