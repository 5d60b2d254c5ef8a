#include "windows/key_events.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorrinth {

namespace {

KEY_EVENT_RECORD key(bool down, WORD vk, wchar_t ch, DWORD state = 0, WORD repeat = 1) {
    KEY_EVENT_RECORD e{};
    e.bKeyDown = down;
    e.wVirtualKeyCode = vk;
    e.uChar.UnicodeChar = ch;
    e.dwControlKeyState = state;
    e.wRepeatCount = repeat;
    return e;
}

// The keys as text: a character's byte as itself, a key without one as '#'.
std::string keys_of(std::initializer_list<KEY_EVENT_RECORD> events) {
    KeyEvents decoder;
    std::vector<Key> keys;
    for (const KEY_EVENT_RECORD& e : events) decoder.feed(e, keys);
    std::string out;
    for (const Key& k : keys) out += k.kind == Key::Kind::Special ? '#' : static_cast<char>(k.code);
    return out;
}

}  // namespace

TEST(KeyEvents, CharactersSpecialKeysAndWhatIsNoKey) {
    const struct {
        const char* what;
        std::initializer_list<KEY_EVENT_RECORD> events;
        std::string keys;
    } cases[] = {
        {"a letter, pressed and released", {key(true, 'A', L'a'), key(false, 'A', L'a')}, "a"},
        {"Shift alone, then a capital",
         {key(true, VK_SHIFT, 0, SHIFT_PRESSED), key(true, 'A', L'A', SHIFT_PRESSED)},
         "A"},
        {"Ctrl, Alt, Caps Lock and Windows alone",
         {key(true, VK_CONTROL, 0), key(true, VK_MENU, 0), key(true, VK_CAPITAL, 0), key(true, VK_LWIN, 0)},
         ""},
        {"Enter, Backspace, Escape",
         {key(true, VK_RETURN, L'\r'), key(true, VK_BACK, 8), key(true, VK_ESCAPE, 27)},
         "\r\x08\x1b"},
        {"an arrow and a function key", {key(true, VK_UP, 0), key(false, VK_UP, 0), key(true, VK_F1, 0)}, "##"},
        {"a key held down", {key(true, 'X', L'x', 0, 3)}, "xxx"},
        {"a letter beyond ASCII", {key(true, 0, 0x00E9)}, "\xC3\xA9"},
        {"a character beyond U+FFFF, in two halves", {key(true, 0, 0xD83D), key(true, 0, 0xDE00)}, "\xF0\x9F\x98\x80"},
        {"a second half alone", {key(true, 0, 0xDE00)}, "\xEF\xBF\xBD"},
        {"a first half alone",
         {key(true, 0, 0xD83D), key(true, 'B', L'b')},
         "\xEF\xBF\xBD"
         "b"},
        {"Alt and a letter", {key(true, 'X', L'x', LEFT_ALT_PRESSED)}, "#"},
        {"AltGr (Ctrl and Alt) and its character", {key(true, 'Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED)}, "@"},
        {"Alt and a number on the keypad",
         {key(true, VK_MENU, 0, LEFT_ALT_PRESSED), key(true, VK_NUMPAD6, 0, LEFT_ALT_PRESSED),
          key(false, VK_MENU, 0x00F1)},
         "#\xC3\xB1"},
    };
    for (const auto& c : cases) EXPECT_EQ(keys_of(c.events), c.keys) << c.what;
}

}  // namespace quorrinth
