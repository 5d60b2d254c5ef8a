#include "web/page_keys.hpp"

#include "web/page.hpp"

namespace quorrinth {

bool PageKeys::next(Key& key, bool block) {
    int code = quorrinth_take_key();
    while (code < 0 && block) {
        quorrinth_wait_key();
        code = quorrinth_take_key();
    }
    if (code < 0) return false;
    key = code == kSpecialKey ? Key::special() : Key::ch(static_cast<unsigned char>(code));
    return true;
}

namespace {

// What the page knows a wait by, and the hint it shows for it.
struct PageWait {
    const char* kind;
    const char* hint;
};

constexpr PageWait page_wait(KeyWait wait) {
    switch (wait) {
    case KeyWait::any_key: return {"any_key", "Press any key."};
    case KeyWait::word: return {"word", "Type the name, one word, then Enter or Done."};
    case KeyWait::keep_or_roll: return {"keep_or_roll", "y keeps these scores; any other key rolls again."};
    case KeyWait::digit: return {"digit", "Press the number of a choice."};
    case KeyWait::digit_of_open_line: return {"digit_of_open_line", "Press the number of a choice."};
    }
    return {"", ""};
}

}  // namespace

void PageKeys::expect(KeyWait wait) {
    const PageWait told = page_wait(wait);
    quorrinth_expect(told.kind, told.hint);
}

void PageKeys::offer(std::span<const Choice> choices) {
    for (const Choice& choice : choices) quorrinth_offer(choice.key, choice.open ? 1 : 0, choice.row, choice.text);
}

}  // namespace quorrinth
