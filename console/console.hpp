// The colour text console the steps write on: one screen, one cursor, one
// key queue, and stdout, which lands at the cursor when it is the console.
// The calls keep the names of the classic text console (textmode,
// textcolor, gotoxy, cprintf, cscanf, getch).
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
    /// `display` may be null (nothing is shown); `output` is stdout when it
    /// is not the console, null when it is.
    Console(KeySource& keys, Display* display, Output* output);

    /// Selects the colour text mode, in the host's default colours.
    void textmode();
    void normvideo() { screen_.normvideo(); }
    void textcolor(Colour colour) { screen_.textcolor(colour); }
    void textbackground(Colour colour) { screen_.textbackground(colour); }
    void clrscr();
    void clreol() { screen_.clreol(); }
    void gotoxy(int x, int y) { screen_.gotoxy(x, y); }
    void cprintf(const char* format, ...) QUORRINTH_PRINTF(2, 3);
    void printf(const char* format, ...) QUORRINTH_PRINTF(2, 3);

    /// Reads one word into `storage` as cscanf("%s") does, echoing each key
    /// of it: whitespace before the word is skipped unechoed, and the
    /// whitespace key that ends it is echoed and consumed. Backspace erases
    /// the last character with its marks; control bytes and keys without a
    /// code never enter the word. Keeps at most size-1 bytes: once a
    /// character does not fit, the rest of the word is dropped until a
    /// Backspace.
    void cscanf(char* storage, std::size_t size);

    /// Tells the key source what the next keys are for (cscanf() and
    /// wait_key() tell it themselves).
    void expect(KeyWait wait) { keys_.expect(wait); }
    /// Tells the key source the menu lines that answer it.
    void offer(std::span<const Choice> choices) { keys_.offer(choices); }
    /// Returns the next key's code, unechoed; 0 for a key without one.
    /// Throws input_ended() once input has ended, as wait_key() does.
    int getch();
    /// Blocks until a key is waiting, without reading it.
    void wait_key();

    const Screen& screen() const { return screen_; }
    /// Sends the screen to the display if it changed since the last call.
    /// Called before every key wait, before a clear, before a write to a
    /// stdout that is not the console, and at the end of the run.
    void present();

private:
    Key read_key();
    // Returns the next key and leaves it queued. A key already waiting is
    // taken without presenting, so keys typed ahead cost one repaint, not
    // one each.
    Key peek_key();

    Screen screen_;
    KeySource& keys_;
    Display* display_;
    Output* output_;
    bool have_peeked_ = false;
    Key peeked_{};
    std::uint64_t presented_version_ = ~std::uint64_t{0};
};

/// The RunEnd thrown when a key is wanted and input has ended.
RunEnd input_ended();

}  // namespace quorrinth
