#include "tests/unit/harness.hpp"

namespace quorrinth::test {

TEST(Random, WorkedSequences) {
    EXPECT_EQ(values_after(1000, 4), (std::vector<int>{18625, 14062, 5795, 15161}));
    EXPECT_EQ(values_after(0, 4), (std::vector<int>{0, 346, 130, 10982}));
}

TEST(Random, DrawIsTheValueModuloN) {
    Random r;
    r.seed(1000);
    EXPECT_EQ(r.draw(16), 1);  // 18625 = 16 * 1164 + 1
    EXPECT_EQ(r.draw(9), 4);   // 14062 = 9 * 1562 + 4
}

TEST(Random, ReseedUsesTheLow16BitsOfTheClock) {
    Harness h({}, 65536 * 3 + 1000);
    h.c.reseed();
    EXPECT_EQ(h.c.random.next(), 18625);
    h.c.reseed();  // the same second replays the same values
    EXPECT_EQ(h.c.random.next(), 18625);
}

}  // namespace quorrinth::test
