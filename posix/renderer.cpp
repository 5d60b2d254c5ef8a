#include "posix/renderer.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "console/utf8.hpp"
#include "console/wrap.hpp"

namespace quorrinth {

namespace {

// Text colours in their own order (blue is 1) to the terminal's (red is 1).
constexpr std::array<int, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// A gap of unchanged cells up to this wide is written over rather than
// jumped: it costs no more than a cursor move.
constexpr int kLongestBridge = 4;

// ESC E: to column 1 of the next row, as a return and a line feed go.
constexpr const char* kNextLine = "\033E";

void append_number(std::string& out, int n) { out += std::to_string(n); }

// The host's own colours, as the screen holds them until a colour is set,
// shown as a text-mode console has them at start-up: light gray on black.
// The terminal's own colours may be a light theme's, on which the bright
// colours of the first screens could hardly be read.
int shown_fg(int fg) { return fg == kHostColour ? kLightGray : fg; }
int shown_bg(int bg) { return bg == kHostColour ? kBlack : bg; }

int fg_code(int fg) {
    const int a = kAnsi[static_cast<unsigned char>(fg)];
    return a < 8 ? 30 + a : 90 + a - 8;
}

int bg_code(int bg) {
    const int a = kAnsi[static_cast<unsigned char>(bg)];
    return a < 8 ? 40 + a : 100 + a - 8;
}

// Colours from unknown ones: everything reset first, then both set.
void append_sgr(std::string& out, int fg, int bg) {
    out += "\x1b[0;";
    append_number(out, fg_code(fg));
    out += ';';
    append_number(out, bg_code(bg));
    out += 'm';
}

// Colours from known ones: only what changes.
void append_sgr_change(std::string& out, int fg, int bg, int old_fg, int old_bg) {
    out += "\x1b[";
    if (fg != old_fg) append_number(out, fg_code(fg));
    if (fg != old_fg && bg != old_bg) out += ';';
    if (bg != old_bg) append_number(out, bg_code(bg));
    out += 'm';
}

bool plain_ascii(const Cell& c) { return c.ch >= 0x20 && c.ch < 0x7F && !c.marked; }

// What the terminal is known to show while the bytes are made.
class Painter {
public:
    Painter(const Screen& screen, std::string& out, KnownTerminal from)
        : screen_(screen), out_(out), newline_(from.lf_returns ? kNextLine : "\r\n") {
        if (from.cleared) {  // the cursor at the top left, the terminal's own colours
            x_ = 1;
            y_ = 1;
            colours_known_ = true;
        }
    }

    void move(int x, int y) {
        if (y == y_ && x == x_) return;
        if (x == 1 && y == y_ + 1 && x_ > 0) {
            out_ += newline_;  // not from the last row, which would scroll
            x_ = 1;
            y_ = y;
            return;
        }
        out_ += "\x1b[";
        if (y == y_ && x_ > 0 && x > x_) {
            if (x - x_ > 1) append_number(out_, x - x_);
            out_ += 'C';
        } else {
            append_number(out_, y);
            if (x > 1) {
                out_ += ';';
                append_number(out_, x);
            }
            out_ += 'H';
        }
        x_ = x;
        y_ = y;
    }

    // Reaches (x, y): across a short gap on the same row by writing the
    // cells that stand there (they are unchanged), otherwise by a move.
    void reach(int x, int y) {
        if (y == y_ && x_ > 0 && x > x_ && x - x_ <= kLongestBridge) {
            bool bridgeable = true;
            for (int i = x_; i < x && bridgeable; ++i) {
                const Cell& c = screen_.at(i, y);
                bridgeable = plain_ascii(c) && in_colours_set(c);
            }
            if (bridgeable) {
                for (int i = x_; i < x; ++i) out_ += static_cast<char>(screen_.at(i, y).ch);
                x_ = x;
                return;
            }
        }
        move(x, y);
    }

    void cell(int x, int y) {
        const Cell& c = screen_.at(x, y);
        if (c.wide_right()) return;
        reach(x, y);
        if (!colours_known_) {
            append_sgr(out_, shown_fg(c.fg), shown_bg(c.bg));
        } else if (!in_colours_set(c)) {
            append_sgr_change(out_, shown_fg(c.fg), shown_bg(c.bg), fg_, bg_);
        }
        fg_ = shown_fg(c.fg);
        bg_ = shown_bg(c.bg);
        colours_known_ = true;
        if (c.ch < 0x80) {
            out_ += static_cast<char>(c.ch);
        } else {
            append_utf8(out_, c.ch);
        }
        if (c.marked) {
            for (char32_t m : screen_.marks(x, y)) {
                if (m != 0) append_utf8(out_, m);
            }
        }
        if (plain_ascii(c) && x < Screen::kCols) {
            ++x_;
        } else {
            // After the last column the terminal waits to wrap; after
            // another character it may have measured it otherwise than we
            // do. Either way the next cell is reached by a move.
            x_ = 0;
        }
    }

    // The cells of a span; a run of plain characters in the colours already
    // set goes out as it is.
    void span(const Span& span) {
        const Cell* row = screen_.row(span.y);
        int x = span.x0;
        while (x <= span.x1) {
            const Cell& c = row[x - 1];
            if (x == x_ && span.y == y_ && in_colours_set(c) && plain_ascii(c)) {
                // As far as the run goes on alike, short of the last column.
                int end = x;
                while (end <= span.x1 && end < Screen::kCols && in_colours_set(row[end - 1]) &&
                       plain_ascii(row[end - 1]))
                    ++end;
                if (end > x) {
                    for (int i = x; i < end; ++i) out_ += static_cast<char>(row[i - 1].ch);
                    x_ = end;
                    x = end;
                    continue;
                }
            }
            cell(x, span.y);
            ++x;
        }
    }

    void finish() {
        if (colours_known_ && (fg_ != kHostColour || bg_ != kHostColour)) out_ += "\x1b[0m";
    }

private:
    // Whether the terminal is known to be in the colours `c` is shown in.
    bool in_colours_set(const Cell& c) const {
        return colours_known_ && shown_fg(c.fg) == fg_ && shown_bg(c.bg) == bg_;
    }

    const Screen& screen_;
    std::string& out_;
    const char* newline_;
    int x_ = 0;  // the terminal's cursor; 0 where it is not known
    int y_ = 0;
    bool colours_known_ = false;
    // The colours set, as the terminal shows them: kHostColour for its own
    // (after a clear or a reset), which no cell is shown in.
    int fg_ = kHostColour;
    int bg_ = kHostColour;
};

}  // namespace

int ansi_colour(int colour) { return kAnsi[static_cast<std::size_t>(colour & 15)]; }

std::string below_screen(const Screen& screen, int rows) {
    rows = std::clamp(rows, 1, Screen::kRows);
    int last = 0;  // the last row with text on it
    for (int y = rows; y >= 1 && last == 0; --y) {
        for (int x = 1; x <= Screen::kCols && last == 0; ++x) {
            if (screen.at(x, y).ch != U' ') last = y;
        }
    }
    if (last >= rows) return "\x1b[" + std::to_string(rows) + "H\r\n";
    return "\x1b[" + std::to_string(last + 1) + "H\x1b[J";
}

std::string small_terminal_notice(int cols, int rows) {
    const std::string text = "Please enlarge the terminal to at least " + std::to_string(Screen::kLeastCols) + " by " +
                             std::to_string(Screen::kLeastRows) + "; it is " + std::to_string(cols) + " by " +
                             std::to_string(rows) + ".";
    std::vector<std::string> lines = wrap_words(text, cols);
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));  // as many as fit
    // On black, as every screen stands, in the host's own colours as a
    // text-mode console shows them; every cell is written, since a
    // terminal may clear in its own colours.
    std::string out;
    out.reserve(static_cast<std::size_t>(cols + 8) * static_cast<std::size_t>(rows) + 32);
    append_sgr(out, kLightGray, kBlack);
    for (int y = 1; y <= rows; ++y) {
        const auto i = static_cast<std::size_t>(y - 1);
        const std::string_view line = i < lines.size() ? std::string_view(lines[i]) : std::string_view();
        out += "\x1b[";
        append_number(out, y);
        out += 'H';
        out += line;
        out.append(static_cast<std::size_t>(cols) - std::min(line.size(), static_cast<std::size_t>(cols)), ' ');
    }
    out += "\x1b[0m";
    if (!lines.empty()) {  // the cursor behind the text
        const int x = std::min(static_cast<int>(lines.back().size()) + 1, cols);
        out += "\x1b[" + std::to_string(lines.size()) + ";" + std::to_string(x) + "H";
    }
    return out;
}

std::string render(const Screen& screen, const Changes& changes, int rows, KnownTerminal from) {
    std::string out;
    if (changes.empty()) return out;
    std::size_t cells = 0;
    for (const Span& span : changes.spans) cells += static_cast<std::size_t>(span.x1 - span.x0 + 1);
    out.reserve(64 + changes.spans.size() * 16 + cells * 2);  // enough but for colour changes in every cell
    rows = std::clamp(rows, 1, Screen::kRows);
    const bool hide = changes.spans.size() > 1;  // no cursor flitting about while painting
    if (hide) out += "\x1b[?25l";
    Painter painter(screen, out, from);
    for (const Span& span : changes.spans) painter.span(span);
    painter.finish();
    painter.move(screen.x(), std::min(screen.y(), rows));
    if (hide) out += "\x1b[?25h";
    return out;
}

}  // namespace quorrinth
