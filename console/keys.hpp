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

// What the run waits for, for a source that tells its user which keys
// answer.
enum class KeyWait : std::uint8_t {
    any_key,             // any key goes on
    word,                // a word, ended by Enter or a space
    keep_or_roll,        // 'y' keeps the scores, any other key rolls again
    digit,               // the digit of a menu's line
    digit_of_open_line,  // the same, but the lines in dark gray are closed
};

// A line of a menu: the key that answers it, whether the menu takes it,
// the row it stands on and what it names (a constant text of the rules).
struct Choice {
    char key;
    bool open;
    int row;
    const char* text;
};

class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key. With `block` false it returns false at once when no
    // key is waiting; with `block` true it waits (an ended input gives
    // Key::end() for ever).
    virtual bool next(Key& key, bool block) = 0;
    // What the keys from now on are for; a source with no use for it
    // ignores it.
    virtual void expect(KeyWait) {}
    // The lines of the menu that the keys from now on answer, told after
    // `expect`; a source with no use for them ignores them.
    virtual void offer(std::span<const Choice>) {}
};

}  // namespace quorrinth
