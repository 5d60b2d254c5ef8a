// A copy of what a host shows, compared with the screen model so that the
// host sends only the cells that changed.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "console/screen.hpp"

namespace quorrinth {

// Changed cells `x0` to `x1` of row `y`; a wide character is never split
// between spans.
struct Span {
    int y;
    int x0;
    int x1;
    bool operator==(const Span&) const = default;
};

struct Changes {
    std::vector<Span> spans;  // row by row, left to right
    bool cursor_moved = false;
    bool empty() const { return spans.empty() && !cursor_moved; }
};

class FrontBuffer {
public:
    FrontBuffer() = default;  // blank, as after clear()

    /// Records a blank screen in the host's default colours, the cursor at
    /// the top left: the start, or a host that cleared an unknown screen.
    void clear();
    /// Takes the model's first `rows` rows (a host may have fewer than 25)
    /// as shown, and returns what differed: the cells and the cursor that
    /// the host must now send.
    Changes update(const Screen& back, int rows = Screen::kRows);
    /// As update(), for a host that cleared itself in its own colours,
    /// which no cell is shown in: returns every cell of the first `rows`
    /// rows, and the cursor.
    Changes update_whole(const Screen& back, int rows = Screen::kRows);

    const Cell& at(int x, int y) const { return cells_[index(x, y)]; }
    const Marks& marks(int x, int y) const;

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>((y - 1) * Screen::kCols + x - 1); }
    bool shows(const Screen& back, int x, int y) const;
    void show(const Screen& back, int y, int x0, int x1);
    // Takes the model's cursor as shown; returns whether it moved.
    bool follow_cursor(const Screen& back);

    std::array<Cell, Screen::kCols * Screen::kRows> cells_{};
    std::unique_ptr<Screen::MarkPlane> marks_;  // allocated when the first marked cell is shown
    int cursor_x_ = 1;
    int cursor_y_ = 1;
};

}  // namespace quorrinth
