#include "windows/key_events.hpp"

#include <string>

#include "console/utf8.hpp"

namespace quorrinth {

namespace {

bool is_modifier(WORD vk) {
    switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
    }
}

}  // namespace

void KeyEvents::feed(const KEY_EVENT_RECORD& e, std::vector<Key>& out) {
    const wchar_t ch = e.uChar.UnicodeChar;
    // A character typed as Alt and its number on the keypad comes with
    // the release of Alt; every other release is no key.
    const bool down = e.bKeyDown != 0;
    const bool alt_code = !down && e.wVirtualKeyCode == VK_MENU && ch != 0;
    if (!down && !alt_code) return;
    const int repeat = e.wRepeatCount > 0 ? e.wRepeatCount : 1;
    if (ch == 0) {
        high_surrogate_ = 0;
        if (is_modifier(e.wVirtualKeyCode)) return;
        for (int i = 0; i < repeat; ++i) out.push_back(Key::special());
        return;
    }
    // Alt and a key, as a terminal sends it; Ctrl and Alt together are
    // AltGr, which types characters of its own.
    const DWORD state = e.dwControlKeyState;
    const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    if (alt && !ctrl && !alt_code) {
        high_surrogate_ = 0;
        for (int i = 0; i < repeat; ++i) out.push_back(Key::special());
        return;
    }
    char32_t code = ch;
    if (ch >= 0xD800 && ch <= 0xDBFF) {
        high_surrogate_ = ch;  // the character is whole with the next event
        return;
    }
    if (ch >= 0xDC00 && ch <= 0xDFFF) {
        code = high_surrogate_ != 0
                   ? 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (ch - 0xDC00)
                   : kReplacementCharacter;
    } else if (high_surrogate_ != 0) {
        std::string lone;
        append_utf8(lone, kReplacementCharacter);  // a first half alone
        for (unsigned char b : lone) out.push_back(Key::ch(b));
    }
    high_surrogate_ = 0;
    std::string bytes;
    append_utf8(bytes, code);
    for (int i = 0; i < repeat; ++i) {
        for (unsigned char b : bytes) out.push_back(Key::ch(b));
    }
}

}  // namespace quorrinth
