#include "windows/cell_block.hpp"

#include <algorithm>

#include "console/utf8.hpp"

namespace quorrinth {

Block bounds(const std::vector<Span>& spans) {
    Block b{Screen::kCols + 1, Screen::kRows + 1, 0, 0};
    for (const Span& s : spans) {
        b.x0 = std::min(b.x0, s.x0);
        b.x1 = std::max(b.x1, s.x1);
        b.y0 = std::min(b.y0, s.y);
        b.y1 = std::max(b.y1, s.y);
    }
    return b;
}

WORD attribute(const Cell& cell, WORD start) {
    const WORD fg = cell.fg == kHostColour ? (start & 0x0F) : static_cast<WORD>(cell.fg & 0x0F);
    const WORD bg = cell.bg == kHostColour ? ((start >> 4) & 0x0F) : static_cast<WORD>(cell.bg & 0x0F);
    return static_cast<WORD>(fg | (bg << 4));
}

std::vector<CHAR_INFO> cell_block(const Screen& screen, const Block& block, WORD start) {
    std::vector<CHAR_INFO> cells;
    if (block.empty()) return cells;
    cells.reserve(static_cast<std::size_t>(block.width() * block.height()));
    for (int y = block.y0; y <= block.y1; ++y) {
        for (int x = block.x0; x <= block.x1; ++x) {
            const Cell& cell = screen.at(x, y);
            CHAR_INFO info{};
            info.Attributes = attribute(cell, start);
            if (cell.wide_right()) {
                const char32_t left = x > 1 ? screen.at(x - 1, y).ch : U' ';
                info.Char.UnicodeChar = static_cast<WCHAR>(left <= 0xFFFF ? left : kReplacementCharacter);
                info.Attributes |= COMMON_LVB_TRAILING_BYTE;
            } else {
                info.Char.UnicodeChar = static_cast<WCHAR>(cell.ch <= 0xFFFF ? cell.ch : kReplacementCharacter);
                if (x < Screen::kCols && screen.at(x + 1, y).wide_right()) info.Attributes |= COMMON_LVB_LEADING_BYTE;
            }
            cells.push_back(info);
        }
    }
    return cells;
}

}  // namespace quorrinth
