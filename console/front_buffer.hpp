// What a host shows, kept beside the screen model: each host compares the
// model with it and sends only the cells that changed.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "console/screen.hpp"

namespace quorrinth {

// Cells `x0` to `x1` of row `y` that changed, a wide character always
// whole in one span.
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

    // The host shows a blank screen in its own colours, the cursor at the
    // top left: at start, and after it cleared its content because it was
    // unknown (a resize, a resume).
    void clear();
    // Brings what is shown up to the model on its first `rows` rows (a
    // host may have fewer than 25), and returns where they differed: the
    // cells and the cursor that the host now sends.
    Changes update(const Screen& back, int rows = Screen::kRows);
    // The same for a host that shows none of the model's cells, whatever
    // this buffer held (it cleared itself in colours of its own, which no
    // cell is shown in): every cell of the first `rows` rows, and the cursor.
    Changes update_whole(const Screen& back, int rows = Screen::kRows);

    const Cell& at(int x, int y) const { return cells_[index(x, y)]; }
    const Marks& marks(int x, int y) const;

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>((y - 1) * Screen::kCols + x - 1); }
    bool shows(const Screen& back, int x, int y) const;
    void show(const Screen& back, int y, int x0, int x1);
    // Takes the model's cursor as shown; true when it moved.
    bool follow_cursor(const Screen& back);

    std::array<Cell, Screen::kCols * Screen::kRows> cells_{};
    std::unique_ptr<Screen::MarkPlane> marks_;  // made when the first marked cell is shown
    int cursor_x_ = 1;
    int cursor_y_ = 1;
};

}  // namespace quorrinth
