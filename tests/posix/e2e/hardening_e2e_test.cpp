// Bad input and hard ends, on the real program and terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "character/random.hpp"
#include "posix/exit_status.hpp"
#include "tests/posix/e2e/e2e_support.hpp"

namespace quorrinth::e2e {

namespace {

// A frozen time whose seed is `seed`.
std::string time_with_seed(unsigned seed) {
    const auto t = static_cast<std::time_t>(second_with_seed(seed));
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
    return buf;
}

// The first seed whose roll leaves a dwarf without a class.
unsigned seed_without_dwarf_class() {
    for (unsigned s = 0; s < 65536; ++s) {
        Random r;
        r.seed(static_cast<std::uint16_t>(s));
        int v[7];
        for (int& x : v) x = r.next() % 16 + 3;
        const int str = v[0], wis = v[2], dex = v[3], con = v[4] + 1;
        if (wis < 9 && dex < 9 && (str < 9 || con < 7)) return s;
    }
    return 0;
}

// Nobody reads the terminal (a stalled link, a frozen emulator): it is
// full, and resizes ask for whole repaints that it cannot take. A signal
// still ends the run, and giving the terminal back waits for nothing.
struct Stall {
    const char* name;
    int sig;
    std::string typed;  // the signal typed, or sent when empty
};

std::ostream& operator<<(std::ostream& os, const Stall& c) { return os << c.name; }

class StalledTerminal : public ::testing::TestWithParam<Stall> {};

TEST_P(StalledTerminal, ASignalStillEndsTheRun) {
    const Stall& c = GetParam();
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.stop_reading();
    s.fill_output();
    for (int i = 1; i <= 3; ++i) {
        // Each resize is answered by a write that the terminal refuses.
        const long long writes = s.io().write_calls;
        s.resize(80 + i % 2, 25);
        ASSERT_TRUE(s.wait_until([&] { return s.io().write_calls > writes; }, kWaitMs, "a write"));
        s.fill_output();  // what the terminal took meanwhile
    }
    if (c.typed.empty()) {
        s.signal(c.sig);
    } else {
        s.type(c.typed);
    }
    EXPECT_TRUE(s.killed_by(c.sig, 3000));
    EXPECT_EQ(s.stty(), s.stty_before());
    s.read_again();
}

const Stall kStalls[] = {{"TERM", SIGTERM, ""}, {"HUP", SIGHUP, ""}, {"CtrlC", SIGINT, "\x03"}};

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminal, ::testing::ValuesIn(kStalls), RowName());

TEST(AtEveryScreen, KeysWithoutACodeAndHighBytesAreIgnored) {
    // Arrows, function keys, Alt, Escape and bytes of 128 and above at
    // every menu; the run goes on as if they were never typed.
    const std::string noise = "\x1b[A\x1b[B\x1bOP\x1b[15~\x1b[1;5C\x1bx\xc3\xa9\xff\x80";
    SessionOptions o;
    o.lp = "";
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type(" ");  // leaves the title without starting the name
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: "));
    s.type("\x1b[A\x1b[15~\x1bOPAel\r");
    ASSERT_TRUE(s.wait_for_text(1, 23, "Do you want to keep this score?"));
    s.type("y");
    struct Step {
        int x, y;
        std::string shows;
        const char* key;
    };
    const Step steps[] = {{15, 20, "What race is the character?", "2"},
                          {20, 10, "What world is the elf from?", "2"},
                          {20, 10, "1              Gold Elf", "1"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shows);
        ASSERT_TRUE(s.wait_for_text(step.x, step.y, step.shows));
        // The noise is read on its own before the key comes.
        const long long read = s.io().bytes_read;
        s.type(noise);
        ASSERT_TRUE(s.wait_until([&] { return s.io().bytes_read >= read + static_cast<long long>(noise.size()); },
                                 kWaitMs, "the noise read"));
        s.type(step.key);
    }
    ASSERT_TRUE(s.wait_for_text(20, 14, "5              Magic-User"));
    s.type(noise + "5");
    EXPECT_TRUE(s.exits_with(kKeptStatus));
    EXPECT_EQ(read_file(s.cwd() + "/Ael.txt"), elf_sheet());
}

struct Name {
    const char* name;
    std::string typed;
    std::string kept;  // the name the sheet holds
    std::string file;
};

std::ostream& operator<<(std::ostream& os, const Name& c) { return os << c.name; }

class NameEntry : public ::testing::TestWithParam<Name> {};

TEST_P(NameEntry, KeepsWhatANameCanHold) {
    const Name& c = GetParam();
    SessionOptions o;
    o.lp = "";
    PtySession s(o);
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type(c.typed);
    ASSERT_TRUE(s.wait_for_text(1, 23, "Do you want to keep this score?"));
    s.type("y221");
    ASSERT_TRUE(s.wait_for_text(20, 14, "5              Magic-User"));
    s.type("5");
    EXPECT_TRUE(s.exits_with(kKeptStatus));
    const std::string sheet = read_file(s.cwd() + "/" + c.file);
    EXPECT_NE(sheet.find("NAME:        " + c.kept + "\r\n\r\nCLASS:"), std::string::npos) << sheet;
    EXPECT_EQ(s.stty(), s.stty_before());
}

const Name kNames[] = {
    {"Of300LettersKeeps119", std::string(300, 'n') + "\r", std::string(119, 'n'), std::string(119, 'n') + ".txt"},
    {"OfSequencesAndControlBytesThenALetter", "\x1b[A\x01\x02\x1b[15~\x7f\x04Q\r", "Q", "Q.txt"},
    {"InUtf8", "Zo\xc3\xab\xe2\x98\x85\r", "Zo\xc3\xab\xe2\x98\x85", "Zo\xc3\xab\xe2\x98\x85.txt"},
};

INSTANTIATE_TEST_SUITE_P(Names, NameEntry, ::testing::ValuesIn(kNames), RowName());

TEST(Names, AUtf8NameIsEchoedInItsCells) {
    PtySession s;
    ASSERT_TRUE(s.wait_for_text(29, 22, "Press any key to begin"));
    s.type(
        "Zo\xc3\xab"
        "x\x7f");
    ASSERT_TRUE(s.wait_for_text(5, 12, "Input character's name: Zo\xc3\xab "));
    EXPECT_TRUE(s.wait_for_cursor(32, 12));
    s.type("\x03");
    EXPECT_TRUE(s.killed_by(SIGINT));
}

// The notice, then a key or the end of the input.
class NoClass : public ::testing::TestWithParam<bool> {};

TEST_P(NoClass, TheNoticeAndOneKeyEndTheRunWithoutASheet) {
    const bool by_key = GetParam();
    SessionOptions o;
    o.lp = "";
    o.keys_from_pipe = !by_key;
    o.argv = {program_path()};
    o.env = {std::string("LD_PRELOAD=") + kFakeTimeLibrary, "FAKETIME=" + time_with_seed(seed_without_dwarf_class())};
    PtySession s(o);
    s.type("Ael\ry111");  // a dwarf of Greyhawk, a Gray Dwarf
    ASSERT_TRUE(s.wait_for_text(20, 24, "No class is open to this character. Press any key to end."));
    EXPECT_EQ(s.fg(20, 24), kLightRed);
    EXPECT_EQ(s.fg(20, 10), kDarkGray);
    if (by_key) {
        s.type("\x1b[A");
    } else {
        s.close_keys();
    }
    EXPECT_TRUE(s.exits_with(1));
    EXPECT_EQ(s.stderr_text(), "");
    EXPECT_EQ(s.stty(), s.stty_before());
    EXPECT_EQ(access((s.cwd() + "/Ael.txt").c_str(), F_OK), -1) << "no sheet";
}

INSTANTIATE_TEST_SUITE_P(NoClass, NoClass, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "AKeyAfterTheNotice" : "TheInputEndsAfterTheNotice";
});

}  // namespace

}  // namespace quorrinth::e2e
