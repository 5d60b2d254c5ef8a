#include "sheet/page_rows.hpp"

#include "console/utf8.hpp"
#include "console/visible.hpp"
#include "console/width.hpp"

namespace quorrinth {

namespace {

void add_wrapped(const std::string& line, int cols, std::vector<std::string>& rows) {
    std::string row;
    int used = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t n = 0;
        const char32_t ch = decode_utf8(std::string_view(line).substr(i), n);
        const int w = cell_width(ch);
        if (used + w > cols && used > 0) {
            rows.push_back(row);
            row.clear();
            used = 0;
        }
        row.append(line, i, n);
        used += w;
        i += n;
    }
    rows.push_back(row);
}

}  // namespace

std::vector<std::string> page_rows(std::string_view bytes, int cols) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        const bool last = end == std::string_view::npos;
        if (last) end = bytes.size();
        add_wrapped(visible(bytes.substr(start, end - start)), cols, rows);
        if (last) break;
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return rows;
}

}  // namespace quorrinth
