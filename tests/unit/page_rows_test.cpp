#include "sheet/page_rows.hpp"

#include <gtest/gtest.h>

namespace quorrinth {

TEST(PageRows, LinesOfTheSheetAreTheRowsOfThePage) {
    using Rows = std::vector<std::string>;
    EXPECT_EQ(page_rows("", 80), Rows{});
    EXPECT_EQ(page_rows("one\r\ntwo\r\n", 80), (Rows{"one", "two"}));
    EXPECT_EQ(page_rows("one\r\n\r\nthree", 80), (Rows{"one", "", "three"}));
    EXPECT_EQ(page_rows("a\nb\rc\r\n", 80), (Rows{"a", "b", "c"}));
    EXPECT_EQ(page_rows("tab\there \xC2\x9B"
                        "x\r\n",
                        80),
              (Rows{"tab^Ihere M-^[x"}));
}

TEST(PageRows, ALineWiderThanThePageGoesOnBelow) {
    const std::string name(100, 'n');
    const std::vector<std::string> rows = page_rows("Name:         " + name + "\r\nRace:\r\n", 80);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Name:         " + std::string(66, 'n'));
    EXPECT_EQ(rows[1], std::string(34, 'n'));
    EXPECT_EQ(rows[2], "Race:");
    // A wide character counts two cells and is never split.
    const std::string wide = std::string(79, 'x') +
                             "\xE4\xB8\xAD"
                             "y";
    EXPECT_EQ(page_rows(wide, 80), (std::vector<std::string>{std::string(79, 'x'),
                                                             "\xE4\xB8\xAD"
                                                             "y"}));
}

}  // namespace quorrinth
