#include "windows/page_margins.hpp"

#include <algorithm>

namespace quorrinth {

PageSpan inside_margins(const PageAxis& axis) {
    // Rounded up: the margin is never less than it says.
    const long long margin = (static_cast<long long>(axis.dpi) * kMarginMilliInches + 999) / 1000;
    const long long start = std::max<long long>(0, margin - axis.offset);
    const long long end = std::min<long long>(axis.printable, axis.paper - margin - axis.offset);
    if (end <= start) return {0, axis.printable};
    return {static_cast<int>(start), static_cast<int>(end - start)};
}

}  // namespace quorrinth
