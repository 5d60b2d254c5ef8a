// Keys as the program sees them, and where they come from.
#pragma once

#include <cstdint>
#include <span>

namespace quorrinth {

struct Key {
    enum class Kind : std::uint8_t {
        Char,     // a key with a character code
        Special,  // arrow, function and other keys without one
        End,      // the input has ended
    };
    Kind kind = Kind::Char;
    unsigned char code = 0;

    static Key ch(unsigned char c) { return {Kind::Char, c}; }
    static Key special() { return {Kind::Special, 0}; }
    static Key end() { return {Kind::End, 0}; }
    bool operator==(const Key&) const = default;
};

// What the run is waiting for, for a key source that shows its user which
// keys answer.
enum class KeyWait : std::uint8_t {
    any_key,             // any key goes on
    word,                // a word, ended by Enter or a space
    keep_or_roll,        // 'y' keeps the scores, any other key rolls again
    digit,               // the digit of a menu's line
    digit_of_open_line,  // the same, but the lines in dark gray are closed
};

// A menu line: its key, whether the menu accepts it, its screen row and
// its text (a constant of the rules).
struct Choice {
    char key;
    bool open;
    int row;
    const char* text;
};

class KeySource {
public:
    virtual ~KeySource() = default;
    /// Gets the next key. Without `block`, returns false at once when none
    /// is waiting; with it, blocks until one comes, without spinning. Once
    /// input has ended, gives Key::end() forever.
    virtual bool next(Key& key, bool block) = 0;
    /// Tells what the keys from now on are for; a source that has no use
    /// for it ignores it.
    virtual void expect(KeyWait) {}
    /// Tells the menu lines that the keys from now on answer, after
    /// expect(); a source that has no use for them ignores them.
    virtual void offer(std::span<const Choice>) {}
};

}  // namespace quorrinth
