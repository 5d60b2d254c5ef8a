// The console's key events as the program's keys: a character as its
// UTF-8 bytes, one key each; a key without a character (an arrow, a
// function key) as one key without a code, as on a terminal. Releases
// and lone modifier keys are no keys.
#pragma once

#include <windows.h>

#include <vector>

#include "console/keys.hpp"

namespace quorrinth {

class KeyEvents {
public:
    /// Appends the keys of one console key event to `out`.
    void feed(const KEY_EVENT_RECORD& event, std::vector<Key>& out);

private:
    wchar_t high_surrogate_ = 0;  // the first half of a character beyond U+FFFF
};

}  // namespace quorrinth
