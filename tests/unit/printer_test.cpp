#include "sheet/printer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/doubles/byte_sink.hpp"

namespace quorrinth {

namespace {
struct Lib {
    ByteSink sink;
    Printer p{sink};
    // What the device is given once the sheet is finished.
    std::string sent() {
        (void)p.finish("Bob");
        return sink.bytes();
    }
};
}  // namespace

TEST(PrinterLibrary, BytesSent) {
    struct Case {
        const char* what;
        std::function<void(Printer&)> calls;
        std::string bytes;
        int next_column;
    };
    const Case cases[] = {
        {"empty text, no line ends", [](Printer& p) { p.print("", 0); }, "", 1},
        {"empty text, two line ends", [](Printer& p) { p.print("", 2); }, "\r\n\r\n", 1},
        {"negative line ends", [](Printer& p) { p.print("a", -3); }, "a", 1},
        {"high and control bytes unchanged", [](Printer& p) { p.print("\x01\xff\x80\x1b", 1); }, "\x01\xff\x80\x1b\r\n",
         1},
        {"one byte", [](Printer& p) { p.print_byte(0); }, std::string(1, '\0'), 1},
        {"column 10 then column 5",
         [](Printer& p) {
             p.print_at(10, 0, "ab");
             p.print_at(5, 1, "c");
         },
         "         ab\r    c\r\n", 1},
        {"column 10 leaves the head behind the text", [](Printer& p) { p.print_at(10, 0, "ab"); }, "         ab", 12},
        {"at the head's column no spaces", [](Printer& p) { p.print_at(1, 0, "x"); }, "x", 2},
        {"column 0 with line ends", [](Printer& p) { p.print_at(0, 2, "lost"); }, "\r\r\n\r\n", 1},
        {"column 0 without", [](Printer& p) { p.print_at(0, 0, "lost"); }, "\r", 1},
        {"negative line ends at a column", [](Printer& p) { p.print_at(3, -1, "z"); }, "  z", 4},
        {"far column reached in pieces", [](Printer& p) { p.print_at(600, 0, "e"); }, std::string(599, ' ') + "e", 601},
    };
    for (const Case& c : cases) {
        Lib lib;
        c.calls(lib.p);
        EXPECT_EQ(lib.sent(), c.bytes) << c.what;
        EXPECT_EQ(lib.p.next_column, c.next_column) << c.what;
    }
}

TEST(PrinterLibrary, SilencedSendsNothingButStillCountsColumns) {
    Lib lib;
    lib.p.silenced = true;
    lib.p.print("abc", 2);
    lib.p.print_byte('x');
    lib.p.print_at(10, 0, "ab");
    EXPECT_EQ(lib.sent(), "");
    EXPECT_EQ(lib.p.next_column, 12);
}

// The device gets each sheet whole, once, with its title; what is printed
// after it is the next sheet.
TEST(PrinterLibrary, TheDeviceGetsTheWholeSheetOnce) {
    Lib lib;
    lib.sink.outcome = PrintOutcome::printed("sent");
    lib.p.print("ab", 1);
    lib.p.print_byte('c');
    EXPECT_EQ(lib.sink.jobs(), 0);
    EXPECT_EQ(lib.p.finish("Bob").report(), "sent");
    EXPECT_EQ(lib.sink.jobs(), 1);
    EXPECT_EQ(lib.sink.title(), "Bob");
    EXPECT_EQ(lib.sink.bytes(), "ab\r\nc");
    lib.p.print("d", 0);
    (void)lib.p.finish("Ael");
    EXPECT_EQ(lib.sink.jobs(), 2);
    EXPECT_EQ(lib.sink.bytes(), "ab\r\ncd");
}

TEST(PrinterLibrary, RepeatStaysWithinItsStorage) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_STREQ(repeat("ab", buf, sizeof buf, 3), "ababab");
    EXPECT_STREQ(repeat("ab", buf, sizeof buf, 0), "");
    EXPECT_STREQ(repeat("ab", buf, sizeof buf, -2), "");
    EXPECT_STREQ(repeat("", buf, sizeof buf, 5), "");
    // Never past the storage: whole copies that fit, and the terminator.
    char small[8];
    std::memset(small, '#', sizeof small);
    EXPECT_STREQ(repeat("abc", small, sizeof small, 100), "abcabc");
    EXPECT_EQ(small[6], '\0');
    EXPECT_EQ(small[7], '#');
}

}  // namespace quorrinth
