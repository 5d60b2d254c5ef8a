#include "console/front_buffer.hpp"

#include <algorithm>

namespace quorrinth {

void FrontBuffer::clear() {
    cells_.fill(Cell{});
    cursor_x_ = cursor_y_ = 1;
}

const Marks& FrontBuffer::marks(int x, int y) const {
    static constexpr Marks kNone{};
    return at(x, y).marked && marks_ ? (*marks_)[index(x, y)] : kNone;
}

bool FrontBuffer::shows(const Screen& back, int x, int y) const {
    const Cell& c = back.at(x, y);
    return c == at(x, y) && (!c.marked || back.marks(x, y) == marks(x, y));
}

void FrontBuffer::show(const Screen& back, int y, int x0, int x1) {
    const Cell* b = back.row(y);
    std::copy(b + x0 - 1, b + x1, &cells_[index(x0, y)]);
    for (int x = x0; x <= x1; ++x) {
        if (!b[x - 1].marked) continue;
        if (!marks_) marks_ = std::make_unique<Screen::MarkPlane>();
        (*marks_)[index(x, y)] = back.marks(x, y);
    }
}

bool FrontBuffer::follow_cursor(const Screen& back) {
    const bool moved = back.x() != cursor_x_ || back.y() != cursor_y_;
    cursor_x_ = back.x();
    cursor_y_ = back.y();
    return moved;
}

Changes FrontBuffer::update(const Screen& back, int rows) {
    rows = std::clamp(rows, 0, Screen::kRows);
    Changes changes;
    for (int y = 1; y <= rows; ++y) {
        int x = 1;
        while (x <= Screen::kCols) {
            if (shows(back, x, y)) {
                ++x;
                continue;
            }
            int x0 = x;
            if (back.at(x0, y).wide_right() && x0 > 1) --x0;  // from the left half
            while (x <= Screen::kCols && !shows(back, x, y)) ++x;
            int x1 = x - 1;
            if (x1 < Screen::kCols && back.at(x1 + 1, y).wide_right()) ++x1;  // to the right half
            x = x1 + 1;
            if (!changes.spans.empty() && changes.spans.back().y == y && changes.spans.back().x1 >= x0 - 1) {
                changes.spans.back().x1 = x1;
            } else {
                changes.spans.push_back(Span{y, x0, x1});
            }
            show(back, y, x0, x1);
        }
    }
    changes.cursor_moved = follow_cursor(back);
    return changes;
}

Changes FrontBuffer::update_whole(const Screen& back, int rows) {
    rows = std::clamp(rows, 0, Screen::kRows);
    clear();
    (void)update(back, rows);  // now holds what the host is about to show
    Changes changes;
    changes.spans.reserve(static_cast<std::size_t>(rows));
    for (int y = 1; y <= rows; ++y) changes.spans.push_back(Span{y, 1, Screen::kCols});
    changes.cursor_moved = true;
    return changes;
}

}  // namespace quorrinth
