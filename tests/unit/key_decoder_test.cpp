#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorrinth {

namespace {
std::vector<Key> decode(const std::string& bytes, bool flush = true) {
    KeyDecoder d;
    std::vector<Key> out;
    for (unsigned char b : bytes) d.feed(b, out);
    if (flush) d.flush(out);
    return out;
}
const Key S = Key::special();
}  // namespace

TEST(KeyDecoder, SequencesBecomeOneKeyWithoutACode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"plain bytes", "ab1", {Key::ch('a'), Key::ch('b'), Key::ch('1')}},
        {"arrow", "\x1b[A", {S}},
        {"application arrow", "\x1bOB", {S}},
        {"function key", "\x1b[15~", {S}},
        {"modified arrow", "\x1b[1;5C", {S}},
        {"linux console F1", "\x1b[[A", {S}},
        {"alt and a letter", "\x1bx", {S}},
        {"arrow between digits", "1\x1b[D2", {Key::ch('1'), S, Key::ch('2')}},
        {"lone escape", "\x1b", {Key::ch(27)}},
        {"escape twice", "\x1b\x1b[A", {Key::ch(27), S}},
        {"escape then enter", "\x1b\r", {Key::ch(27), Key::ch('\r')}},
        {"broken sequence", "\x1b[1\x03", {S, Key::ch(3)}},
        {"high bytes", "\xC3\xA9", {Key::ch(0xC3), Key::ch(0xA9)}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
    KeyDecoder d;
    std::vector<Key> out;
    d.feed(27, out);
    EXPECT_TRUE(d.pending());
    EXPECT_TRUE(out.empty());
    d.feed('[', out);
    d.feed('B', out);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(out, std::vector<Key>{S});
}

TEST(KeyDecoder, AnEndlessSequenceEnds) {
    const auto keys = decode("\x1b[" + std::string(100, '1') + "~", false);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), S);
}

}  // namespace quorrinth
