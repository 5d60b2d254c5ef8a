#include "character/key_input.hpp"

namespace quorrinth {

void wait_for_key(Context& c) {
    c.console.wait_key();
    c.console.printf(" ");
}

std::int16_t read_digit_key(Context& c, std::span<const Choice> choices, KeyWait wait) {
    c.console.expect(wait);
    c.console.offer(choices);
    for (;;) {
        const int key = c.console.getch();
        if (key >= '0' && key <= '9') return static_cast<std::int16_t>(key);
    }
}

}  // namespace quorrinth
