#include "console/screen.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/utf8.hpp"
#include "console/visible.hpp"
#include "console/width.hpp"

namespace quorrinth {

const Marks& Screen::marks(int x, int y) const {
    static constexpr Marks kNone{};
    return at(x, y).marked && marks_ ? (*marks_)[static_cast<std::size_t>(index(x, y))] : kNone;
}

void Screen::clrscr() {
    cells_.fill(blank());
    x_ = y_ = 1;
    pending_left_ = pending_len_ = 0;
    last_x_ = last_y_ = 0;
    join_next_ = false;
    ++version_;
}

void Screen::clreol() {
    split_wide(x_, y_);
    for (int x = x_; x <= kCols; ++x) cell(x, y_) = blank();
    ++version_;
}

void Screen::gotoxy(int x, int y) {
    if (x < 1 || x > kCols || y < 1 || y > kRows) return;  // off the screen: ignored
    x_ = x;
    y_ = y;
    last_x_ = last_y_ = 0;
    ++version_;
}

void Screen::write(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The fast path: a run of printable ASCII on one row.
        const std::size_t n = pending_left_ == 0 && !join_next_ ? put_ascii_run(bytes.substr(i)) : 0;
        if (n > 0) {
            i += n;
        } else {
            put_byte(static_cast<unsigned char>(bytes[i++]), false);
        }
    }
    ++version_;
}

namespace {

bool printable_ascii(char b) { return b >= 0x20 && b < 0x7F; }

}  // namespace

// Writes the printable ASCII at the start of `bytes` that fits on the row;
// returns how many bytes it took. Only the run's two ends can split a wide
// character.
std::size_t Screen::put_ascii_run(std::string_view bytes) {
    const auto room = static_cast<std::size_t>(kCols - x_ + 1);
    std::size_t n = 0;
    while (n < room && n < bytes.size() && printable_ascii(bytes[n])) ++n;
    if (n == 0) return 0;
    const int last = x_ + static_cast<int>(n) - 1;
    split_wide(x_, y_);
    split_wide(last, y_);
    Cell* c = &cell(x_, y_);
    for (char ch : bytes.substr(0, n)) *c++ = Cell{static_cast<char32_t>(ch), fg_, bg_};
    last_x_ = last;
    last_y_ = y_;
    x_ = last + 1;
    if (x_ > kCols) {
        x_ = 1;
        line_down();
    }
    return n;
}

void Screen::write_plain(std::string_view bytes) {
    for (unsigned char b : bytes) put_byte(b, true);
    ++version_;
}

void Screen::erase_to(int x, int y) {
    if (x < 1 || x > kCols || y < 1 || y > kRows) return;
    const int from = index(x, y);
    const int to = index(x_, y_);
    if (from < to) {
        split_wide(x, y);
        split_wide((to - 1) % kCols + 1, (to - 1) / kCols + 1);
        std::fill(cells_.begin() + from, cells_.begin() + to, blank());
    }
    x_ = x;
    y_ = y;
    pending_left_ = pending_len_ = 0;
    last_x_ = last_y_ = 0;
    join_next_ = false;
    ++version_;
}

void Screen::flush_pending(bool plain) {
    // Writes the held bytes as characters; each byte of a truncated or
    // malformed sequence becomes one U+FFFD.
    const std::array<char, 4> bytes = pending_;
    const std::string_view held(bytes.data(), static_cast<std::size_t>(pending_len_));
    pending_left_ = pending_len_ = 0;
    for (std::size_t i = 0; i < held.size();) {
        std::size_t n = 1;
        put_char(decode_utf8(held.substr(i), n), plain);
        i += n;
    }
}

void Screen::put_byte(unsigned char b, bool plain) {
    if (pending_left_ > 0) {
        if (is_utf8_continuation(b)) {
            pending_[static_cast<std::size_t>(pending_len_++)] = static_cast<char>(b);
            if (--pending_left_ == 0) flush_pending(plain);
            return;
        }
        flush_pending(plain);
    }
    const std::size_t need = utf8_length_of_lead(b);
    if (need == 1) {
        put_char(b < 0x80 ? b : kReplacementCharacter, plain);
        return;
    }
    pending_[0] = static_cast<char>(b);
    pending_len_ = 1;
    pending_left_ = static_cast<int>(need) - 1;
}

void Screen::put_char(char32_t ch, bool plain) {
    if (ch == U'\n') {
        if (plain) x_ = 1;
        line_down();
        last_x_ = last_y_ = 0;
        return;
    }
    if (ch == U'\r') {
        x_ = 1;
        last_x_ = last_y_ = 0;
        return;
    }
    if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
        for (char c : visible_control(ch)) put_cell(static_cast<unsigned char>(c), plain);
        return;
    }
    if (join_next_ || cell_width(ch) == 0) {
        join_next_ = ch == kZeroWidthJoiner;
        join_last(ch);
        return;
    }
    put_cell(ch, plain);
}

void Screen::join_last(char32_t mark) {
    if (last_x_ == 0) return;  // nothing to join: dropped
    if (!marks_) marks_ = std::make_unique<MarkPlane>();
    Cell& c = cell(last_x_, last_y_);
    Marks& marks = (*marks_)[static_cast<std::size_t>(index(last_x_, last_y_))];
    if (!c.marked) {
        marks = Marks{};
        c.marked = true;
    }
    for (char32_t& m : marks) {
        if (m == 0) {
            m = mark;
            return;
        }
    }
}

// Writing over one half of a wide character blanks the other half.
void Screen::split_wide(int x, int y) {
    Cell& c = cell(x, y);
    if (c.wide_right() && x > 1) {
        Cell& left = cell(x - 1, y);
        left = Cell{U' ', left.fg, left.bg};
        c.ch = U' ';
    } else if (!c.wide_right() && x < kCols && cell(x + 1, y).wide_right()) {
        Cell& right = cell(x + 1, y);
        right = Cell{U' ', right.fg, right.bg};
    }
}

void Screen::put_cell(char32_t ch, bool plain) {
    join_next_ = false;
    const int width = cell_width(ch) == 2 ? 2 : 1;
    if (width == 2 && x_ == kCols) {  // it does not fit: wrap to the next row
        x_ = 1;
        line_down();
    }
    for (int i = 0; i < width; ++i) {
        split_wide(x_ + i, y_);
        Cell& c = cell(x_ + i, y_);
        const char32_t shown = i == 0 ? ch : kWideRight;
        // Stdout has no colour of its own.
        c = plain ? Cell{shown, c.fg, c.bg} : Cell{shown, fg_, bg_};
    }
    last_x_ = x_;
    last_y_ = y_;
    x_ += width;
    if (x_ > kCols) {
        x_ = 1;
        line_down();
    }
}

void Screen::line_down() {
    if (y_ < kRows) {
        ++y_;
    } else {
        scroll();
    }
}

void Screen::scroll() {
    std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kCols, cells_.end(), blank());
    if (marks_) std::copy(marks_->begin() + kCols, marks_->end(), marks_->begin());
    if (last_y_ > 0) --last_y_;
    if (last_y_ == 0) last_x_ = 0;
}

std::string Screen::row_text(int y) const {
    std::string out;
    for (int x = 1; x <= kCols; ++x) {
        const Cell& c = at(x, y);
        if (c.wide_right()) continue;
        append_utf8(out, c.ch);
        for (char32_t m : marks(x, y)) {
            if (m != 0) append_utf8(out, m);
        }
    }
    return out;
}

}  // namespace quorrinth
