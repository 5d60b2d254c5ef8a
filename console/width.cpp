#include "console/width.hpp"

#include <iterator>

#include "console/width_table.hpp"

namespace quorrinth {

int cell_width(char32_t ch) {
    if (ch < kWidthRanges[0].first) return 1;
    std::size_t lo = 0;
    std::size_t hi = std::size(kWidthRanges);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (ch > kWidthRanges[mid].last) {
            lo = mid + 1;
        } else if (ch < kWidthRanges[mid].first) {
            hi = mid;
        } else {
            return kWidthRanges[mid].width;
        }
    }
    return 1;
}

}  // namespace quorrinth
