// Ability scores: seven draws of 16 plus 3, shown, kept with 'y' or
// rolled again.
#include "rules/steps.hpp"

namespace quorrinth {

namespace {

struct ScoreRow {
    std::int16_t Record::*score;
    int row;
    const char* format;  // every value lands at column 36
};

// clang-format off
constexpr ScoreRow kScores[] = {
    {&Record::strength, 15, "STRENGTH:       %d"},
    {&Record::intelligence, 16, "INTELLIGENCE:   %d"},
    {&Record::wisdom, 17, "WISDOM:         %d"},
    {&Record::dexterity, 18, "DEXTERITY:      %d"},
    {&Record::constitution, 19, "CONSTITUTION:   %d"},
    {&Record::charisma, 20, "CHARISMA:       %d"},
    {&Record::comeliness, 21, "COMELINESS:     %d"},
};
// clang-format on

}  // namespace

void roll_scores(Context& c) {
    Console& con = c.console;
    con.clrscr();
    con.textcolor(kMagenta);
    for (;;) {
        for (const ScoreRow& s : kScores) c.record.*s.score = 0;
        c.reseed();
        for (const ScoreRow& s : kScores) {
            c.record.*s.score = static_cast<std::int16_t>(c.draw(16) + 3);
            con.gotoxy(20, s.row);
            con.cprintf(s.format, c.record.*s.score);
        }
        con.printf("\n\nDo you want to keep this score? ");
        con.expect(KeyWait::keep_or_roll);
        const char quest = static_cast<char>(con.getch());
        if (quest == 'y') return;
        con.clrscr();
    }
}

}  // namespace quorrinth
