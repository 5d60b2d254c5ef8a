// Keys as the program sees them, and where they come from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key. With `block` false it returns false at once when no
    // key is waiting; with `block` true it waits (an ended input gives
    // Key::end() for ever).
    virtual bool next(Key& key, bool block) = 0;
};

// Keys typed from a script: each byte one key, decoded like a terminal's
// (escape sequences become special keys); then the input ends.
class ScriptedKeys final : public KeySource {
public:
    explicit ScriptedKeys(const std::string& bytes = {});
    void add(const std::string& bytes);
    bool next(Key& key, bool block) override;
    bool exhausted() const { return pos_ >= keys_.size(); }

private:
    std::vector<Key> keys_;
    std::size_t pos_ = 0;
};

}  // namespace quorrinth
