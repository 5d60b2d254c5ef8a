#include "posix/lp_replies.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "console/visible.hpp"

namespace quorrinth {

namespace {

constexpr std::size_t kMostLine = 120;  // the columns of its last line that a notice quotes

bool starts_with_warning(std::string_view text) {
    constexpr std::string_view kWarning = "warning";
    if (text.size() < kWarning.size()) return false;
    for (std::size_t i = 0; i < kWarning.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != kWarning[i]) return false;
    }
    return true;
}

// Whether `line` is one of lp's warnings ("lp: Warning - ...").
bool is_warning(std::string_view line) {
    const std::size_t colon = line.find(": ");
    return starts_with_warning(line) ||
           (colon != std::string_view::npos && starts_with_warning(line.substr(colon + 2)));
}

}  // namespace

std::string last_error_line(const std::string& said) {
    std::string last;
    std::size_t start = 0;
    while (start < said.size()) {
        const std::size_t end = std::min(said.find('\n', start), said.size());
        std::string_view line(said.data() + start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.empty() && !is_warning(line)) last = line;
        start = end + 1;
    }
    // A line too long for a notice keeps its end: as much as takes
    // kMostLine columns once its control characters are made visible (two
    // each), from the start of a character.
    std::size_t columns = 0;
    std::size_t from = last.size();
    while (from > 0) {
        const auto ch = static_cast<unsigned char>(last[from - 1]);
        const std::size_t cost = (ch & 0xC0) == 0x80 ? 0 : ch < 0x20 || ch == 0x7F ? 2 : 1;
        if (columns + cost > kMostLine) break;
        columns += cost;
        --from;
    }
    if (from > 0) {
        while (from < last.size() && (static_cast<unsigned char>(last[from]) & 0xC0) == 0x80) ++from;
        last = "..." + last.substr(from);
    }
    return last;
}

std::string request_id(const std::string& said) {
    std::size_t start = 0;
    while (start < said.size()) {
        const std::size_t end = std::min(said.find('\n', start), said.size());
        const std::string_view line(said.data() + start, end - start);
        start = end + 1;
        if (is_warning(line)) continue;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t word_end = std::min(line.find_first_of(" \t\r", at), line.size());
            std::string_view word = line.substr(at, word_end - at);
            at = word_end + 1;
            while (!word.empty() && std::string_view("\"'(").find(word.front()) != std::string_view::npos)
                word.remove_prefix(1);
            while (!word.empty() && std::string_view("\"').,:;").find(word.back()) != std::string_view::npos)
                word.remove_suffix(1);
            const std::size_t dash = word.rfind('-');
            if (dash == std::string_view::npos || dash == 0 || dash + 1 == word.size()) continue;
            const std::string_view number = word.substr(dash + 1);
            if (std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                return std::string(word);
        }
    }
    return {};
}

std::string queue_of(const std::string& id) { return id.substr(0, id.rfind('-')); }

bool queue_paused(const std::string& options) {
    constexpr std::string_view kStopped = "printer-state=5";
    for (std::size_t at = options.find(kStopped); at != std::string::npos; at = options.find(kStopped, at + 1)) {
        const std::size_t end = at + kStopped.size();
        const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(options[at - 1])) != 0;
        const bool ends = end == options.size() || std::isspace(static_cast<unsigned char>(options[end])) != 0;
        if (starts && ends) return true;
    }
    return false;
}

std::string sent_report(const std::string& said, bool paused) {
    const std::string id = request_id(said);
    std::string report = id.empty() ? "quorrinth: sheet sent to the print spool"
                                    : "quorrinth: sheet sent to " + visible(queue_of(id)) + " (" + visible(id) + ")";
    if (paused) report += "; the printer is paused, and prints it once resumed";
    return report;
}

std::string with_package_advice(std::string reason, std::string_view package) {
    if (reason.ends_with('.')) reason.pop_back();
    return reason + "; install the " + std::string(package) + " package";
}

std::string failure_reason(const ChildEnd& end, std::string_view program) {
    std::string reason(program);
    if (end.way() == ChildEnd::Way::killed) {
        reason += " killed by signal " + std::to_string(end.code());
        if (const char* name = strsignal(end.code())) reason += std::string(" (") + name + ")";
    } else if (end.code() != 0) {
        reason += " status " + std::to_string(end.code());
    } else if (!end.took_all()) {
        reason += " ended before it took the whole sheet";
    }
    const std::string line = last_error_line(end.said());
    if (!line.empty()) reason += ": " + line;
    return reason;
}

}  // namespace quorrinth
