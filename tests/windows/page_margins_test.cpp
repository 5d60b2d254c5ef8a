#include "windows/page_margins.hpp"

#include <gtest/gtest.h>

namespace quorrinth {

TEST(PageMargins, HalfAnInchFromThePapersEdgesWhateverThePrinterCannotPrint) {
    struct Case {
        PageAxis axis;
        int start;
        int size;
    };
    const Case cases[] = {
        // Letter's width at 300 dpi, a quarter inch unprintable each side:
        // a quarter inch more on each.
        {{2550, 75, 2400, 300}, 75, 2250},
        // No unprintable edge: the whole half inch.
        {{2550, 0, 2550, 300}, 150, 2250},
        // An unprintable edge wider than the margin on one side only.
        {{2550, 200, 2300, 300}, 0, 2200},
        // 72 dpi, an odd offset; 600 dpi, A4's height (11.69 in).
        {{842, 36, 770, 72}, 0, 770},
        {{7016, 100, 6816, 600}, 200, 6416},
        // A margin that does not fall on a whole unit is rounded outwards.
        {{1000, 0, 1000, 97}, 49, 902},
        // A paper too small for the margins: the printable part as it is.
        {{100, 0, 100, 300}, 0, 100},
    };
    for (const Case& c : cases) {
        const PageSpan span = inside_margins(c.axis);
        EXPECT_EQ(span.start, c.start) << c.axis.paper << " " << c.axis.offset << " " << c.axis.dpi;
        EXPECT_EQ(span.size, c.size) << c.axis.paper << " " << c.axis.offset << " " << c.axis.dpi;
    }
}

}  // namespace quorrinth
