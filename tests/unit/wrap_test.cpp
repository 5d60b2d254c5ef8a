#include "console/wrap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/harness.hpp"

namespace quorrinth {
namespace {

using Lines = std::vector<std::string>;

TEST(WrapWords, BreaksBetweenWordsWithinTheWidth) {
    struct Case {
        const char* what;
        std::string text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        {"fits", "Sheet saved in Ael.txt", 80, {"Sheet saved in Ael.txt"}},
        {"breaks at the last space that fits", "one two three", 8, {"one two", "three"}},
        {"a line exactly full", "abcd efgh", 4, {"abcd", "efgh"}},
        {"spaces at a break dropped", "ab   cd", 3, {"ab", "cd"}},
        {"spaces inside a line kept", "a  b", 80, {"a  b"}},
        {"a word wider than a line is cut", "abcdefghij k", 4, {"abcd", "efgh", "ij k"}},
        {"wide letters take two cells", "\xE6\xBC\xA2\xE5\xAD\x97 ab", 4, {"\xE6\xBC\xA2\xE5\xAD\x97", "ab"}},
        {"a wide letter that would pass the edge goes on",
         "a\xE6\xBC\xA2\xE5\xAD\x97",
         4,
         {"a\xE6\xBC\xA2", "\xE5\xAD\x97"}},
        {"marks take no cell", "e\xCC\x81\x65\xCC\x81 x", 4, {"e\xCC\x81\x65\xCC\x81 x"}},
        {"nothing", "", 80, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_words(c.text, c.width), c.lines) << c.what;
}

// The notice under the printing line, for a sheet kept in a file with a
// long path, is broken between words and starts each line at column 1.
TEST(PrintingNotice, LongNoticeBreaksBetweenWords) {
    const std::string path = "/home/game-master/campaigns/the-long-winter/party/Ael.txt";
    class Keeping final : public PrinterDevice {
    public:
        explicit Keeping(std::string notice) : notice_(std::move(notice)) {}
        PrintOutcome print(std::string_view, std::string_view) override { return PrintOutcome::kept(notice_, ""); }

    private:
        std::string notice_;
    };
    const std::string notice = "Sheet saved in " + path + " (lp: The printer or class does not exist.)";
    Keeping device(notice);
    test::Harness h;
    Context c{h.record, h.console, h.clock, device};
    std::snprintf(h.record.name, sizeof h.record.name, "Ael");
    print_sheet(c);
    const std::string first = "Sheet saved in " + path + " (lp:";
    EXPECT_EQ(h.row(8), first + std::string(80 - first.size(), ' '));
    const std::string second = "The printer or class does not exist.)";
    EXPECT_EQ(h.row(9), second + std::string(80 - second.size(), ' '));
    EXPECT_EQ(h.screen().x(), 1);
    EXPECT_EQ(h.row(10), std::string(80, ' '));
    EXPECT_EQ(h.screen().y(), 11);  // below a blank line
}

}  // namespace
}  // namespace quorrinth
