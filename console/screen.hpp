// The 80x25 colour text screen held in memory: characters with their
// foreground and background, one cursor and the current colours. It is
// the source of truth; the terminal is painted from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorrinth {

// Sixteen text colours, 0 black to 15 white; kDefaultColour is the
// host terminal's own colour, the one found at start-up.
constexpr std::int8_t kDefaultColour = -1;

struct Cell {
    char32_t ch = U' ';
    std::int8_t fg = kDefaultColour;
    std::int8_t bg = kDefaultColour;
    bool operator==(const Cell&) const = default;
};

class Screen {
public:
    static constexpr int kCols = 80;
    static constexpr int kRows = 25;

    Screen();

    void textcolor(int colour) { fg_ = static_cast<std::int8_t>(colour & 15); }
    void textbackground(int colour) { bg_ = static_cast<std::int8_t>(colour & 15); }
    void normvideo() { fg_ = bg_ = kDefaultColour; }
    void clrscr();
    void clreol();
    void gotoxy(int x, int y);

    // Console output: "\n" one row down in the same column, "\r" to column
    // 1, wrap after column 80, scroll below row 25. UTF-8 sequences make
    // one cell; a byte that is not part of one shows as U+FFFD.
    void write(std::string_view bytes);
    // Standard output shown on the console: "\n" goes to column 1 of the
    // next row, and the cells written keep their colours.
    void write_plain(std::string_view bytes);
    // Backspace: the cursor one cell back (to column 80 of the row above
    // from column 1) and that cell blanked.
    void erase_back();

    const Cell& at(int x, int y) const { return cells_[index(x, y)]; }
    int x() const { return x_; }
    int y() const { return y_; }
    std::int8_t fg() const { return fg_; }
    std::int8_t bg() const { return bg_; }
    std::string row_text(int y) const;  // the row as UTF-8
    std::uint64_t version() const { return version_; }

private:
    static int index(int x, int y) { return (y - 1) * kCols + (x - 1); }
    void put_byte(unsigned char b, bool plain);
    void put_char(char32_t ch, bool plain);
    void flush_pending(bool plain);
    void line_down();
    void scroll();

    std::array<Cell, kCols * kRows> cells_;
    int x_ = 1;
    int y_ = 1;
    std::int8_t fg_ = kDefaultColour;
    std::int8_t bg_ = kDefaultColour;
    std::uint64_t version_ = 0;
    // A UTF-8 sequence being assembled.
    char32_t pending_ = 0;
    int pending_left_ = 0;
    int pending_len_ = 0;
};

// Encodes one code point as UTF-8.
void append_utf8(std::string& out, char32_t ch);

}  // namespace quorrinth
