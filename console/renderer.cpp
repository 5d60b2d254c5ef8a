#include "console/renderer.hpp"

#include <algorithm>
#include <array>

namespace quorrinth {

namespace {

// Text colours in their own order (blue is 1) to the terminal's (red is 1).
constexpr std::array<int, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

void append_number(std::string& out, int n) { out += std::to_string(n); }

void append_sgr(std::string& out, std::int8_t fg, std::int8_t bg) {
    out += "\x1b[0";
    if (fg != kDefaultColour) {
        const int a = kAnsi[static_cast<std::size_t>(fg)];
        out += ';';
        append_number(out, a < 8 ? 30 + a : 90 + a - 8);
    }
    if (bg != kDefaultColour) {
        const int a = kAnsi[static_cast<std::size_t>(bg)];
        out += ';';
        append_number(out, a < 8 ? 40 + a : 100 + a - 8);
    }
    out += 'm';
}

void append_move(std::string& out, int x, int y) {
    out += "\x1b[";
    append_number(out, y);
    out += ';';
    append_number(out, x);
    out += 'H';
}

}  // namespace

int ansi_colour(int colour) { return kAnsi[static_cast<std::size_t>(colour & 15)]; }

std::string render(const Screen& screen, int rows) {
    rows = std::clamp(rows, 0, Screen::kRows);
    std::string out;
    out.reserve(6000);
    out += "\x1b[?25l";  // no cursor while painting
    for (int y = 1; y <= rows; ++y) {
        append_move(out, 1, y);
        bool first = true;
        std::int8_t fg = 0;
        std::int8_t bg = 0;
        for (int x = 1; x <= Screen::kCols; ++x) {
            const Cell& c = screen.at(x, y);
            if (first || c.fg != fg || c.bg != bg) {
                append_sgr(out, c.fg, c.bg);
                fg = c.fg;
                bg = c.bg;
                first = false;
            }
            if (c.ch < 0x80) {
                out += static_cast<char>(c.ch);
            } else {
                append_utf8(out, c.ch);
                // A character the terminal may draw wider or narrower
                // than one cell must not shift the rest of the row.
                if (x < Screen::kCols) append_move(out, x + 1, y);
            }
        }
    }
    out += "\x1b[0m";
    append_move(out, screen.x(), std::min(screen.y(), std::max(rows, 1)));
    out += "\x1b[?25h";
    return out;
}

}  // namespace quorrinth
