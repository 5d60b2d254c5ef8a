// What reaches the terminal and when: standard output shown as it is
// written, and the wait for the next second on a clock that really runs.
#include <gtest/gtest.h>

#include <string>

#include "character/random.hpp"
#include "posix/exit_status.hpp"
#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

TEST(Output, AHalfElfsRaceLineReachesTheTerminalBeforeTheNotice) {
    SessionOptions o;
    o.lp = "";
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type("Ael\ry4215");  // a half-elf, Gold Elf of the Forgotten Realms, Magic-User
    EXPECT_TRUE(s.exits_with(kKeptStatus));
    const std::size_t line = s.raw_output().find("Gold Elf Half-Gold Elf");
    const std::size_t notice = s.raw_output().find("PRINTING:");
    ASSERT_NE(line, std::string::npos);
    EXPECT_LT(line, notice);
}

namespace {

int first_value(std::uint16_t seed) {
    Random r;
    r.seed(seed);
    return r.next();
}

bool ranger_keeps(std::uint16_t seed) {
    const int n = first_value(seed) % 9 + 1;
    return n == 2 || n == 5 || n == 8;
}

// A second whose roll lets a human be a Ranger, whose alignment a Ranger
// may not take, followed by one whose alignment he may.
std::uint16_t ranger_seed() {
    for (unsigned s = 0; s < 65535; ++s) {
        Random r;
        r.seed(static_cast<std::uint16_t>(s));
        int v[7];
        for (int& x : v) x = r.next() % 16 + 3;
        const bool ranger = v[0] >= 13 && v[1] >= 13 && v[2] >= 14 && v[4] >= 14;
        if (ranger && !ranger_keeps(static_cast<std::uint16_t>(s)) && ranger_keeps(static_cast<std::uint16_t>(s + 1)))
            return static_cast<std::uint16_t>(s);
    }
    return 0;
}

}  // namespace

TEST(Output, ARangersAlignmentComesFromTheVerySecondAfter) {
    constexpr const char* kAlignments[] = {"CE", "CG", "CN", "LE", "LG", "LN", "NE", "NG", "True Neutral"};
    const std::uint16_t seed = ranger_seed();
    ASSERT_NE(seed, 0);
    const long long start = second_with_seed(seed);
    SessionOptions o;
    o.argv = {program_path()};
    o.env = {std::string("LD_PRELOAD=") + QUORRINTH_CLOCK_SHIFT, "QUORRINTH_CLOCK_START=" + std::to_string(start)};
    o.lp = "";
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type("Rob\ry718");  // a human of Greyhawk, a Ranger
    EXPECT_TRUE(s.exits_with(kKeptStatus));
    const std::string sheet = read_file(s.cwd() + "/Rob.txt");
    ASSERT_NE(sheet.find("CLASS:       Ranger\r\n"), std::string::npos) << sheet;
    const std::string expected = std::string("ALIGNMENT:   ") +
                                 kAlignments[first_value(static_cast<std::uint16_t>(seed + 1)) % 9] + " ";
    EXPECT_NE(sheet.find(expected), std::string::npos)
        << "the alignment of second " << seed + 1 << " is " << expected << "; the sheet:\n"
        << sheet;
}

}  // namespace quorrinth::e2e
