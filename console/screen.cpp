#include "console/screen.hpp"

#include <algorithm>

namespace quorrinth {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

Screen::Screen() { cells_.fill(Cell{}); }

void Screen::clrscr() {
    cells_.fill(Cell{U' ', fg_, bg_});
    x_ = y_ = 1;
    pending_left_ = 0;
    ++version_;
}

void Screen::clreol() {
    for (int x = x_; x <= kCols; ++x) cells_[index(x, y_)] = Cell{U' ', fg_, bg_};
    ++version_;
}

void Screen::gotoxy(int x, int y) {
    if (x < 1 || x > kCols || y < 1 || y > kRows) return;  // off the screen: ignored
    x_ = x;
    y_ = y;
    ++version_;
}

void Screen::write(std::string_view bytes) {
    for (unsigned char b : bytes) put_byte(b, false);
    ++version_;
}

void Screen::write_plain(std::string_view bytes) {
    for (unsigned char b : bytes) put_byte(b, true);
    ++version_;
}

void Screen::erase_back() {
    if (x_ > 1) {
        --x_;
    } else if (y_ > 1) {
        --y_;
        x_ = kCols;
    }
    cells_[index(x_, y_)] = Cell{U' ', fg_, bg_};
    ++version_;
}

void Screen::flush_pending(bool plain) {
    // An unfinished sequence: each of its bytes is one unknown character.
    const int n = pending_len_;
    pending_left_ = pending_len_ = 0;
    for (int i = 0; i < n; ++i) put_char(kReplacement, plain);
}

void Screen::put_byte(unsigned char b, bool plain) {
    if (pending_left_ > 0) {
        if ((b & 0xC0) == 0x80) {
            pending_ = (pending_ << 6) | (b & 0x3F);
            ++pending_len_;
            if (--pending_left_ == 0) {
                const int len = pending_len_;
                pending_len_ = 0;
                const bool overlong = (len == 2 && pending_ < 0x80) || (len == 3 && pending_ < 0x800) ||
                                      (len == 4 && pending_ < 0x10000);
                const bool bad = overlong || pending_ > 0x10FFFF || (pending_ >= 0xD800 && pending_ <= 0xDFFF);
                put_char(bad ? kReplacement : pending_, plain);
            }
            return;
        }
        flush_pending(plain);
    }
    if (b < 0x80) {
        put_char(b, plain);
    } else if ((b & 0xE0) == 0xC0) {
        pending_ = b & 0x1F;
        pending_left_ = 1;
        pending_len_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
        pending_ = b & 0x0F;
        pending_left_ = 2;
        pending_len_ = 1;
    } else if ((b & 0xF8) == 0xF0) {
        pending_ = b & 0x07;
        pending_left_ = 3;
        pending_len_ = 1;
    } else {
        put_char(kReplacement, plain);
    }
}

void Screen::put_char(char32_t ch, bool plain) {
    if (ch == U'\n') {
        if (plain) x_ = 1;
        line_down();
        return;
    }
    if (ch == U'\r') {
        x_ = 1;
        return;
    }
    if (ch < 0x20 || ch == 0x7F) ch = kReplacement;  // nothing else moves the cursor
    Cell& cell = cells_[index(x_, y_)];
    if (plain) {
        cell.ch = ch;  // standard output has no colour of its own
    } else {
        cell = Cell{ch, fg_, bg_};
    }
    if (++x_ > kCols) {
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
    std::fill(cells_.end() - kCols, cells_.end(), Cell{U' ', fg_, bg_});
}

std::string Screen::row_text(int y) const {
    std::string out;
    for (int x = 1; x <= kCols; ++x) append_utf8(out, at(x, y).ch);
    return out;
}

void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

}  // namespace quorrinth
