#include "posix/renderer.hpp"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>

#include "console/utf8.hpp"

namespace quorrinth {

namespace {

constexpr int kAnsiToColour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// A real terminal emulator fed the renderer's bytes.
class Emulator {
public:
    explicit Emulator(int rows, int cols = Screen::kCols) : vt_(vterm_new(rows, cols)), rows_(rows) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    void resize(int rows) {
        rows_ = rows;
        vterm_set_size(vt_, rows, Screen::kCols);
    }
    int rows() const { return rows_; }

    Cell at(int x, int y) const {
        Marks marks;
        return at(x, y, marks);
    }
    // The cell as the model would hold it, and its marks.
    Cell at(int x, int y, Marks& marks) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &c);
        Cell out;
        out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
        if (c.chars[0] == static_cast<uint32_t>(-1)) out.ch = kWideRight;
        marks = Marks{};
        for (std::size_t i = 1; i < VTERM_MAX_CHARS_PER_CELL && i <= marks.size() && c.chars[i] != 0; ++i)
            marks[i - 1] = static_cast<char32_t>(c.chars[i]);
        out.marked = marks[0] != 0;
        out.fg = colour(c.fg, VTERM_COLOR_IS_DEFAULT_FG(&c.fg));
        out.bg = colour(c.bg, VTERM_COLOR_IS_DEFAULT_BG(&c.bg));
        return out;
    }
    int cursor_x() const { return cursor().col + 1; }
    int cursor_y() const { return cursor().row + 1; }

private:
    static Colour colour(const VTermColor& c, bool is_default) {
        if (is_default) return kHostColour;
        // None of the console's colours.
        if (!VTERM_COLOR_IS_INDEXED(&c) || c.indexed.idx >= 16) return static_cast<Colour>(-2);
        return static_cast<Colour>(kAnsiToColour[c.indexed.idx]);
    }
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

    VTerm* vt_;
    VTermScreen* screen_;
    int rows_;
};

// The right half of a wide character is compared through its left half;
// the host's own colours show as light gray on black.
bool same_cell(const Screen& model, int x, int y, const Cell& shown, const Marks& marks) {
    Cell c = model.at(x, y);
    if (c.wide_right()) return true;
    if (c.fg == kHostColour) c.fg = kLightGray;
    if (c.bg == kHostColour) c.bg = kBlack;
    return c == shown && model.marks(x, y) == marks;
}

void expect_shows(const Screen& model, const Emulator& e, const std::string& when) {
    for (int y = 1; y <= e.rows(); ++y) {
        for (int x = 1; x <= Screen::kCols; ++x) {
            Marks marks;
            const Cell shown = e.at(x, y, marks);
            ASSERT_TRUE(same_cell(model, x, y, shown, marks))
                << when << ": cell " << x << "," << y << " model U+" << std::hex
                << static_cast<unsigned>(model.at(x, y).ch) << " fg " << std::dec << int(model.at(x, y).fg) << " bg "
                << int(model.at(x, y).bg) << ", shown U+" << std::hex << static_cast<unsigned>(shown.ch) << " fg "
                << std::dec << int(shown.fg) << " bg " << int(shown.bg);
        }
    }
    EXPECT_EQ(e.cursor_x(), model.x()) << when;
    EXPECT_EQ(e.cursor_y(), std::min(model.y(), e.rows())) << when;
}

// Text that libvterm measures as the model does: ASCII, Latin-1, CJK
// ideographs (two cells) and the combining diacritics.
std::string random_text(std::mt19937& rng) {
    std::string out;
    const int n = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int i = 0; i < n; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
        char32_t ch;
        if (kind < 6) {
            ch = static_cast<char32_t>(std::uniform_int_distribution<int>(0x20, 0x7E)(rng));
        } else if (kind < 7) {
            ch = static_cast<char32_t>(std::uniform_int_distribution<int>(0xA1, 0xFF)(rng));
        } else if (kind < 9) {
            ch = static_cast<char32_t>(std::uniform_int_distribution<int>(0x4E00, 0x9FA5)(rng));
        } else {
            ch = static_cast<char32_t>(std::uniform_int_distribution<int>(0x300, 0x36F)(rng));
        }
        append_utf8(out, ch);
    }
    return out;
}

}  // namespace

TEST(Renderer, MapsTheSixteenColoursToTheTerminals) {
    // blue, green, cyan, red, magenta, brown, light gray and their bright forms
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(ansi_colour(c), expected[c]) << c;
}

TEST(Renderer, AnEchoedLetterIsOneMoveOneColourAndTheLetter) {
    Screen s;
    FrontBuffer f;
    s.textcolor(kRed);
    s.textbackground(kBlack);
    s.gotoxy(29, 12);
    f.update(s);
    s.write("A");
    EXPECT_EQ(render(s, f.update(s)), "\x1b[12;29H\x1b[0;31;40mA\x1b[0m");
    EXPECT_EQ(render(s, f.update(s)), "");  // nothing changed, nothing sent
    s.gotoxy(1, 1);
    EXPECT_EQ(render(s, f.update(s)), "\x1b[1H");
}

TEST(Renderer, CrossesShortGapsAndJumpsLongOnes) {
    Screen s;
    FrontBuffer f;
    s.write("abcdefghij");
    f.update(s);
    s.gotoxy(1, 1);
    s.write("X");
    s.gotoxy(4, 1);
    s.write("Y");
    s.gotoxy(10, 1);
    s.write("Z");
    s.gotoxy(11, 1);
    EXPECT_EQ(render(s, f.update(s)), "\x1b[?25l\x1b[1H\x1b[0;37;40mXbcY\x1b[5CZ\x1b[0m\x1b[?25h");
}

// A cleared terminal shows its own colours, which no cell is shown in:
// every cell is painted, the host's own colours as a text-mode console
// has them, light gray on black; what follows the bytes stands in the
// terminal's own colours again.
TEST(Renderer, OnAClearedTerminalTheHostsColoursShowAsLightGrayOnBlack) {
    Screen s;
    s.textcolor(kYellow);
    s.gotoxy(1, 2);
    s.write("|" + std::string(76, ' ') + "|");
    s.textbackground(kBlue);
    s.gotoxy(1, 6);
    s.write("  ");
    s.gotoxy(1, 7);
    FrontBuffer f;
    Emulator e(25);
    e.feed(kClearTerminal);
    const std::string bytes = render(s, f.update_whole(s), Screen::kRows, {true, false});
    // From the top left in the terminal's own colours: both are set, then
    // only the one that changes.
    const std::string two_rows = "\x1b[?25l\x1b[37;40m" + std::string(80, ' ') + "\x1b[2H\x1b[93m|" +
                                 std::string(76, ' ') + "|\x1b[37m  \x1b[3H";
    EXPECT_EQ(bytes.substr(0, two_rows.size()), two_rows);
    EXPECT_EQ(bytes.find("\x1b[39"), std::string::npos);
    EXPECT_EQ(bytes.find(";49"), std::string::npos);
    e.feed(bytes);
    expect_shows(s, e, "after the paint");
    EXPECT_EQ(e.at(40, 12), (Cell{U' ', kLightGray, kBlack}));
    EXPECT_EQ(e.at(78, 2), (Cell{U'|', kYellow, kBlack}));
    EXPECT_EQ(e.at(2, 6), (Cell{U' ', kYellow, kBlue}));
    e.feed("x");
    EXPECT_EQ(e.at(1, 7), (Cell{U'x', kHostColour, kHostColour}));
}

// Where the terminal turns a line feed into two characters, written
// apart, the next row is reached by a next line (ESC E), which it passes
// on; elsewhere by a return and a line feed.
TEST(Renderer, ReachesTheNextRowAsTheTerminalPassesItOn) {
    Screen s;
    FrontBuffer f;
    f.update(s);
    s.textcolor(kYellow);
    s.textbackground(kBlack);
    s.gotoxy(1, 2);
    s.write("|");
    s.gotoxy(1, 3);
    s.write("a");
    s.gotoxy(1, 4);
    const Changes changes = f.update(s);
    for (const bool lf_returns : {false, true}) {
        const std::string next = lf_returns ? "\033E" : "\r\n";
        EXPECT_EQ(render(s, changes, Screen::kRows, {false, lf_returns}),
                  "\x1b[?25l\x1b[2H\x1b[0;93;40m|" + next + "a\x1b[0m" + next + "\x1b[?25h")
            << lf_returns;
    }
}

// Random changes to the model, each followed by a present whose bytes go
// to a real terminal emulator: it shows the model, cell for cell.
TEST(Renderer, AnEmulatorFedTheChangesShowsTheModel) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        Screen s;
        FrontBuffer f;
        Emulator e(25);
        bool cleared = true;  // as the terminal paints after its clear
        e.feed(kClearTerminal);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int step = 0; step < 60; ++step) {
            const int action = pick(0, 99);
            if (action < 50) {
                s.gotoxy(pick(1, 80), pick(1, 25));
                s.write(random_text(rng));
            } else if (action < 62) {
                s.textcolor(static_cast<Colour>(pick(0, 15)));
                if (pick(0, 3) == 0) s.textbackground(static_cast<Colour>(pick(0, 15)));
                if (pick(0, 5) == 0) s.normvideo();
            } else if (action < 66) {
                s.clrscr();
            } else if (action < 72) {
                s.gotoxy(pick(1, 80), pick(1, 25));
                s.clreol();
            } else if (action < 78) {
                s.gotoxy(pick(1, 80), 25);
                s.write("\n" + random_text(rng));  // scrolls
            } else if (action < 84) {
                s.gotoxy(pick(1, 80), pick(1, 25));
                s.write_plain(random_text(rng) + "\n");
            } else if (action < 90) {
                const int x = s.x();
                const int y = s.y();
                s.write(random_text(rng));
                s.erase_to(x, y);
            } else if (action < 95) {
                e.resize(e.rows() == 25 ? 24 : 25);  // the host repaints all it has
                f.clear();
                cleared = true;
                e.feed(kClearTerminal);
            } else {
                s.gotoxy(pick(1, 80), pick(1, 25));  // the cursor alone
            }
            const Changes changes = cleared ? f.update_whole(s, e.rows()) : f.update(s, e.rows());
            // Half the seeds reach the next row as a terminal that processes
            // its output is sent to.
            e.feed(render(s, changes, e.rows(), {cleared, seed % 2 == 0}));
            cleared = false;
            expect_shows(s, e, "seed " + std::to_string(seed) + " step " + std::to_string(step));
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// The cursor goes to column 1 of the first row below the text, blanked;
// the text stays where it is, unless it reaches the last row, which
// scrolls it up one row.
TEST(Renderer, BelowTheScreenIsTheRowUnderItsLastText) {
    struct Case {
        const char* what;
        int terminal_rows;
        std::vector<int> text_rows;
        int cursor_row;
        int scrolled;  // rows the text moved up
    };
    const Case cases[] = {
        {"a blank screen", 25, {}, 1, 0},
        {"text on rows 1 and 23, black under it", 25, {1, 23}, 24, 0},
        {"text on the last row", 25, {1, 25}, 25, 1},
        {"text on the last row of a 24-row terminal", 24, {24}, 24, 1},
        {"text also on a row that a 24-row terminal lacks", 24, {3, 25}, 4, 0},
    };
    for (const Case& c : cases) {
        Screen s;
        s.textbackground(kBlack);
        s.clrscr();  // black to the bottom: colour alone is not text
        for (int y : c.text_rows) {
            s.gotoxy(5, y);
            s.write("text");
        }
        FrontBuffer f;
        Emulator e(c.terminal_rows);
        e.feed(kClearTerminal + render(s, f.update(s, c.terminal_rows), c.terminal_rows));
        e.feed(below_screen(s, c.terminal_rows));
        EXPECT_EQ(e.cursor_x(), 1) << c.what;
        EXPECT_EQ(e.cursor_y(), c.cursor_row) << c.what;
        for (int x = 1; x <= Screen::kCols; ++x) {
            EXPECT_EQ(e.at(x, c.cursor_row), Cell{}) << c.what << ": column " << x << " of the cursor's row";
        }
        for (int y : c.text_rows) {
            if (y <= c.terminal_rows && y - c.scrolled >= 1) {
                EXPECT_EQ(e.at(5, y - c.scrolled).ch, U't') << c.what << ": the text of row " << y;
            }
        }
    }
}

// The notice on a terminal too small for the screen: its words in as
// many lines as fit, each at the start of its row, light gray on black
// and every cell black whatever stood there, the cursor behind the words;
// what comes after it is in the terminal's own colours.
TEST(Renderer, TheSmallTerminalNoticeFitsTheTerminalOnBlack) {
    struct Case {
        int cols;
        int rows;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {79, 24, {"Please enlarge the terminal to at least 80 by 24; it is 79 by 24."}},
        {30, 3, {"Please enlarge the terminal to", "at least 80 by 24; it is 30 by", "3."}},
        {14, 2, {"Please enlarge", "the terminal"}},
        {4, 3, {"Plea", "se", "enla"}},  // a word longer than a line is cut
        {1, 1, {"P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << " by " << c.rows);
        Emulator e(c.rows, c.cols);
        e.feed("\x1b[44;33m" + std::string(static_cast<std::size_t>(c.cols * c.rows), '#') + "\x1b[0m");
        e.feed(small_terminal_notice(c.cols, c.rows));
        for (int y = 1; y <= c.rows; ++y) {
            const std::string line = static_cast<std::size_t>(y) <= c.lines.size() ? c.lines[y - 1] : "";
            for (int x = 1; x <= c.cols; ++x) {
                const Cell cell = e.at(x, y);
                const char want = static_cast<std::size_t>(x) <= line.size() ? line[x - 1] : ' ';
                ASSERT_EQ(cell.ch, static_cast<char32_t>(want)) << x << "," << y;
                ASSERT_EQ(cell.fg, kLightGray) << x << "," << y;
                ASSERT_EQ(cell.bg, kBlack) << x << "," << y;
            }
        }
        EXPECT_EQ(e.cursor_y(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(e.cursor_x(), std::min(static_cast<int>(c.lines.back().size()) + 1, c.cols));
        e.feed("\x1b[1;1Hx");
        EXPECT_EQ(e.at(1, 1).fg, kHostColour) << "the terminal's own colours after it";
        EXPECT_EQ(e.at(1, 1).bg, kHostColour);
    }
}

}  // namespace quorrinth
