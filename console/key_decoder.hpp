// Turns the bytes a terminal sends into keys: escape sequences (arrows,
// function keys, Alt combinations) become one key without a character
// code; a lone Escape is told apart by a timeout.
#pragma once

#include <vector>

#include "console/keys.hpp"

namespace quorrinth {

class KeyDecoder {
public:
    // How long a lone Escape waits for the rest of a sequence.
    static constexpr int kEscapeTimeoutMs = 50;

    void feed(unsigned char byte, std::vector<Key>& out);
    // True while a sequence has begun and not ended.
    bool pending() const { return state_ != State::Ground; }
    // The timeout ran out: what is pending becomes keys.
    void flush(std::vector<Key>& out);

private:
    enum class State { Ground, Escape, Csi, CsiBracket, Ss3 };
    State state_ = State::Ground;
    int length_ = 0;
};

}  // namespace quorrinth
