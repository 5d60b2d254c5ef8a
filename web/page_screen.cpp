#include "web/page_screen.hpp"

#include <algorithm>

#include "web/page.hpp"

namespace quorrinth {

void PageScreen::present(const Screen& screen) {
    const Changes changes = front_.update(screen);
    if (changes.empty()) return;
    words_.clear();
    for (const Span& span : changes.spans) {
        for (int x = span.x0; x <= span.x1; ++x) {
            const Cell& cell = screen.at(x, span.y);
            const bool left_half = x < Screen::kCols && screen.at(x + 1, span.y).wide_right();
            words_.push_back((span.y - 1) * Screen::kCols + (x - 1));
            words_.push_back(cell.fg);
            words_.push_back(cell.bg);
            words_.push_back(cell.wide_right() ? 2 : left_half ? 1 : 0);
            const auto count_at = words_.size();
            words_.push_back(0);
            if (cell.wide_right()) continue;
            words_.push_back(static_cast<std::int32_t>(cell.ch));
            for (char32_t mark : screen.marks(x, span.y)) {
                if (mark != 0) words_.push_back(static_cast<std::int32_t>(mark));
            }
            words_[count_at] = static_cast<std::int32_t>(words_.size() - count_at - 1);
        }
    }
    // The cursor stays on the screen, though the model may stand it just
    // past the last column.
    const int x = std::clamp(screen.x(), 1, Screen::kCols);
    const int y = std::clamp(screen.y(), 1, Screen::kRows);
    quorrinth_paint(words_.data(), static_cast<int>(words_.size()), x, y);
}

}  // namespace quorrinth
