#include "console/front_buffer.hpp"

#include <algorithm>

namespace quorrinth {

void FrontBuffer::clear() {
    cells_.fill(Cell{});
    cursor_x_ = cursor_y_ = 1;
}

Changes FrontBuffer::take(const Screen& back, int rows) {
    rows = std::clamp(rows, 0, Screen::kRows);
    Changes changes;
    for (int y = 1; y <= rows; ++y) {
        Cell* shown = &cells_[static_cast<std::size_t>((y - 1) * Screen::kCols)];
        int x = 1;
        while (x <= Screen::kCols) {
            if (back.at(x, y) == shown[x - 1]) {
                ++x;
                continue;
            }
            int x0 = x;
            if (back.at(x0, y).wide_right() && x0 > 1) --x0;  // from the left half
            while (x <= Screen::kCols && !(back.at(x, y) == shown[x - 1])) ++x;
            int x1 = x - 1;
            if (x1 < Screen::kCols && back.at(x1 + 1, y).wide_right()) ++x1;  // to the right half
            x = x1 + 1;
            if (!changes.spans.empty() && changes.spans.back().y == y && changes.spans.back().x1 >= x0 - 1) {
                changes.spans.back().x1 = x1;
            } else {
                changes.spans.push_back(Span{y, x0, x1});
            }
            for (int i = x0; i <= x1; ++i) shown[i - 1] = back.at(i, y);
        }
    }
    changes.cursor_moved = back.x() != cursor_x_ || back.y() != cursor_y_;
    cursor_x_ = back.x();
    cursor_y_ = back.y();
    return changes;
}

}  // namespace quorrinth
