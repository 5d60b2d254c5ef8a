#include "posix/paper_size.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace quorrinth {

namespace {

constexpr const char* kSystemPaperFile = "/etc/papersize";
constexpr std::size_t kMostRead = 4096;  // of a papersize file, more than any name and its comments

bool is_blank(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

// The paper that PAPERSIZE, or else the papersize file, names.
std::string user_paper() {
    const char* variable = std::getenv("PAPERSIZE");
    if (variable != nullptr && *variable != '\0') return variable;
    const char* file = std::getenv("PAPERCONF");
    std::ifstream in(file != nullptr && *file != '\0' ? file : kSystemPaperFile, std::ios::binary);
    std::string text(kMostRead, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return paper_named_in(text);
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

std::string user_page_size() {
    std::string paper = user_paper();
    for (char& ch : paper) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return paper == "a4" ? "A4" : "Letter";
}

}  // namespace quorrinth
