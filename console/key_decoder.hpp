// Decodes the bytes a terminal sends into keys: an escape sequence (an
// arrow, a function key, Alt and a key) becomes one key without a code; a
// lone Escape is recognised by a timeout.
#pragma once

#include <vector>

#include "console/keys.hpp"

namespace quorrinth {

class KeyDecoder {
public:
    // How long to wait after an Escape for the rest of a sequence.
    static constexpr int kEscapeTimeoutMs = 50;

    /// Decodes `byte`, appending the keys it completes to `out`.
    void feed(unsigned char byte, std::vector<Key>& out);
    /// Whether a sequence has started and not ended.
    bool pending() const { return state_ != State::Ground; }
    /// Called when the Escape timeout has run out: appends what is pending
    /// as keys.
    void flush(std::vector<Key>& out);

private:
    enum class State { Ground, Escape, Csi, CsiBracket, Ss3 };
    State state_ = State::Ground;
    int length_ = 0;
};

}  // namespace quorrinth
