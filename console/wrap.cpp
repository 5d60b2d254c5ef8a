#include "console/wrap.hpp"

#include "console/utf8.hpp"
#include "console/width.hpp"

namespace quorrinth {

namespace {

// A character of the text: its bytes and its cells.
struct Piece {
    std::string_view bytes;
    int cells;
};

Piece piece_at(std::string_view text) {
    std::size_t length = 0;
    const char32_t ch = decode_utf8(text, length);
    return {text.substr(0, length), cell_width(ch)};
}

}  // namespace

std::vector<std::string> wrap_words(std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    int line_cells = 0;
    const auto end_line = [&] {
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
            --line_cells;
        }
        lines.push_back(line);
        line.clear();
        line_cells = 0;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            if (line_cells > 0 && line_cells < width) {
                line += ' ';
                ++line_cells;
            }
            ++at;
            continue;
        }
        // The next word, and how many cells it takes.
        std::size_t word_end = at;
        int word_cells = 0;
        while (word_end < text.size() && text[word_end] != ' ') {
            const Piece p = piece_at(text.substr(word_end));
            word_cells += p.cells;
            word_end += p.bytes.size();
        }
        if (line_cells > 0 && line_cells + word_cells > width) end_line();
        while (at < word_end) {
            const Piece p = piece_at(text.substr(at, word_end - at));
            if (line_cells + p.cells > width) end_line();  // a word wider than a line
            line += p.bytes;
            line_cells += p.cells;
            at += p.bytes.size();
        }
    }
    if (line_cells > 0 || lines.empty()) end_line();
    return lines;
}

}  // namespace quorrinth
