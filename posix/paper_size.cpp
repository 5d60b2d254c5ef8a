#include "posix/paper_size.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace quorrinth {

namespace {

constexpr const char* kSystemPaperFile = "/etc/papersize";

bool is_blank(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

// The paper that PAPERSIZE, or else the papersize file, names.
std::string paper_name() {
    const char* variable = std::getenv("PAPERSIZE");
    if (variable != nullptr && *variable != '\0') return variable;
    const char* file = std::getenv("PAPERCONF");
    return paper_named_in(read_paper_file(file != nullptr && *file != '\0' ? file : kSystemPaperFile));
}

}  // namespace

std::string paper_named_in(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (is_blank(text[at])) {
            ++at;
        } else if (text[at] == '#') {
            at = text.find('\n', at);
            if (at == std::string_view::npos) return {};
        } else {
            std::size_t end = at;
            while (end < text.size() && !is_blank(text[end]) && text[end] != '#') ++end;
            return std::string(text.substr(at, end - at));
        }
    }
    return {};
}

std::string read_paper_file(const char* path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMostPaperFile) {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    return text;
}

Paper user_paper() {
    std::string paper = paper_name();
    for (char& ch : paper) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return paper == "a4" ? Paper::a4 : Paper::letter;
}

}  // namespace quorrinth
