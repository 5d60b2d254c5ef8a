// The colour text console: one screen, one cursor, one key queue, and
// standard output, which lands at the cursor when it is the console. Its
// calls keep the names of the classic text console that the steps are
// written in (textmode, textcolor, gotoxy, cprintf, cscanf, getch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/display.hpp"
#include "console/keys.hpp"
#include "console/run_end.hpp"
#include "console/screen.hpp"

#if defined(__GNUC__)
#define QUORRINTH_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QUORRINTH_PRINTF(fmt, args)
#endif

namespace quorrinth {

class Console {
public:
    // `display` may be null (nothing is shown); `output` is standard
    // output when it is not the console, null when it is.
    Console(KeySource& keys, Display* display, Output* output);

    // The colour text mode, in the host's own colours.
    void textmode();
    void normvideo() { screen_.normvideo(); }
    void textcolor(Colour colour) { screen_.textcolor(colour); }
    void textbackground(Colour colour) { screen_.textbackground(colour); }
    void clrscr();
    void clreol() { screen_.clreol(); }
    void gotoxy(int x, int y) { screen_.gotoxy(x, y); }
    void cprintf(const char* format, ...) QUORRINTH_PRINTF(2, 3);
    void printf(const char* format, ...) QUORRINTH_PRINTF(2, 3);

    // Reads one word into `storage` ("%s"): whitespace keys before it are
    // skipped without an echo, the word ends at the next one, which is
    // echoed and used up. Every key of the word is echoed. Backspace takes back the last character with its
    // marks; keys without a character code and control bytes never enter
    // the word; at most size-1 bytes are kept: once a character does not
    // fit, the rest of the word is ignored until a Backspace.
    void cscanf(char* storage, std::size_t size);

    // What the next keys are for (a word and wait_key say it themselves).
    void expect(KeyWait wait) { keys_.expect(wait); }
    // The menu's lines that answer it.
    void offer(std::span<const Choice> choices) { keys_.offer(choices); }
    int getch();      // next key's code, without echo; 0 for a key without one
    void wait_key();  // blocks until a key is waiting, without reading it

    const Screen& screen() const { return screen_; }
    // Shows what the run has written, when anything has changed since the
    // last time. It happens before every wait, before the screen is
    // cleared, before standard output goes elsewhere, and at the end.
    void present();

private:
    Key read_key();
    // Waits for the next key and leaves it queued; a key already waiting is
    // taken before the screen is shown, so that keys typed ahead cost one
    // showing, not one each.
    Key peek_key();

    Screen screen_;
    KeySource& keys_;
    Display* display_;
    Output* output_;
    bool have_peeked_ = false;
    Key peeked_{};
    std::uint64_t presented_version_ = ~std::uint64_t{0};
};

// What a run ends with when a key is wanted and the input has ended.
RunEnd input_ended();

}  // namespace quorrinth
