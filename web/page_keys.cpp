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

// page.js numbers the waits in this order.
static_assert(static_cast<int>(KeyWait::digit_of_open_line) == 4);

void PageKeys::expect(KeyWait wait) { quorrinth_expect(static_cast<int>(wait)); }

void PageKeys::offer(std::span<const Choice> choices) {
    for (const Choice& choice : choices) quorrinth_offer(choice.key, choice.open ? 1 : 0, choice.row, choice.text);
}

}  // namespace quorrinth
