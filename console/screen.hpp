// The 80x25 colour text screen in memory: each cell's character and
// colours, the cursor and the current colours. It is the source of truth
// that every host shows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/colour.hpp"

namespace quorrinth {

// What the right half of a wide character holds.
constexpr char32_t kWideRight = 0;

// One character cell of the screen, and what a host shows of it.
struct Cell {
    char32_t ch = U' ';
    Colour fg = kHostColour;
    Colour bg = kHostColour;
    bool marked = false;  // has marks, which are kept beside the cells
    bool operator==(const Cell&) const = default;
    bool wide_right() const { return ch == kWideRight; }
};

// The combining marks (or the rest of an emoji sequence) on a cell's
// character, 0 where there is none; more are dropped. Few cells have any,
// so they are stored apart and the cells stay small.
using Marks = std::array<char32_t, 3>;

class Screen {
public:
    static constexpr int kCols = 80;
    static constexpr int kRows = 25;
    // The smallest window that a host shows the screen in: all of its
    // columns, and all of its rows but the last.
    static constexpr int kLeastCols = kCols;
    static constexpr int kLeastRows = kRows - 1;

    // The marks of every cell, row by row.
    using MarkPlane = std::array<Marks, kCols * kRows>;

    Screen() = default;

    void textcolor(Colour colour) { fg_ = colour; }
    void textbackground(Colour colour) { bg_ = colour; }
    void normvideo() { fg_ = bg_ = kHostColour; }
    void clrscr();
    void clreol();
    void gotoxy(int x, int y);

    /// Writes console output (UTF-8) at the cursor: "\n" moves down a row
    /// in the same column, "\r" to column 1; output wraps after column 80
    /// and scrolls below row 25. A wide character that would cross the last
    /// column starts the next row, a combining mark joins the cell before,
    /// a stray byte shows as U+FFFD and a control character in its visible
    /// form (^X, M-^X).
    void write(std::string_view bytes);
    /// Writes stdout shown on the console: "\n" goes to column 1 of the
    /// next row, and the cells keep their colours.
    void write_plain(std::string_view bytes);
    /// Erases what was written since the cursor stood at (x, y), blanking
    /// it in the current colours, and moves the cursor back there.
    void erase_to(int x, int y);

    const Cell& at(int x, int y) const { return cells_[index(x, y)]; }
    const Cell* row(int y) const { return &cells_[index(1, y)]; }  // its 80 cells
    /// Returns the marks on a cell; all 0 when it has none.
    const Marks& marks(int x, int y) const;
    int x() const { return x_; }
    int y() const { return y_; }
    Colour fg() const { return fg_; }
    Colour bg() const { return bg_; }
    /// Returns the row as UTF-8: each character with its marks, the right
    /// half of a wide character left out.
    std::string row_text(int y) const;
    /// Changes whenever a cell, the cursor or the colours may have changed.
    std::uint64_t version() const { return version_; }

private:
    static int index(int x, int y) { return (y - 1) * kCols + (x - 1); }
    Cell& cell(int x, int y) { return cells_[index(x, y)]; }
    void put_byte(unsigned char b, bool plain);
    void put_char(char32_t ch, bool plain);
    void put_cell(char32_t ch, bool plain);
    std::size_t put_ascii_run(std::string_view bytes);
    void join_last(char32_t mark);
    void split_wide(int x, int y);
    void flush_pending(bool plain);
    void line_down();
    void scroll();
    Cell blank() const { return Cell{U' ', fg_, bg_}; }

    std::array<Cell, kCols * kRows> cells_{};
    std::unique_ptr<MarkPlane> marks_;  // allocated when the first mark is written
    int x_ = 1;
    int y_ = 1;
    Colour fg_ = kHostColour;
    Colour bg_ = kHostColour;
    std::uint64_t version_ = 0;
    // A UTF-8 sequence being assembled: the bytes so far, and how many
    // more its lead byte announced.
    std::array<char, 4> pending_{};
    int pending_len_ = 0;
    int pending_left_ = 0;
    // The cell of the last character written, which a combining mark
    // joins (0 when there is none); a joiner ties the next one to it too.
    int last_x_ = 0;
    int last_y_ = 0;
    bool join_next_ = false;
};

}  // namespace quorrinth
