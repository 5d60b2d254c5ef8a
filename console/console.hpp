// The colour text console: one screen, one cursor, one key queue, and
// standard output, which lands at the cursor when it is the console.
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

    void textmode(int mode);
    void normvideo() { screen_.normvideo(); }
    void textcolor(int colour) { screen_.textcolor(colour); }
    void textbackground(int colour) { screen_.textbackground(colour); }
    void clrscr() { screen_.clrscr(); }
    void clreol() { screen_.clreol(); }
    void gotoxy(int x, int y) { screen_.gotoxy(x, y); }
    void cprintf(const char* format, ...) QUORRINTH_PRINTF(2, 3);
    void printf(const char* format, ...) QUORRINTH_PRINTF(2, 3);

    // Reads one word into `storage` ("%s"): whitespace keys before it are
    // skipped, the word ends at the next one, which is used up. Every key
    // taken is echoed. Backspace takes back the last character; keys
    // without a character code and control bytes never enter the word;
    // at most size-1 bytes are kept, the rest of a longer word ignored.
    void cscanf(char* storage, std::size_t size);

    int getch();   // next key's code, without echo; 0 for a key without one
    bool kbhit();  // a key is waiting (it stays queued)
    void wait_key();  // blocks until a key is waiting, without reading it

    const Screen& screen() const { return screen_; }
    // Shows the screen now (before a wait, or at the end of the run).
    void present();

private:
    Key read_key();
    Key peek_key();  // waits for the next key and leaves it queued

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
