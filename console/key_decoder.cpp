#include "console/key_decoder.hpp"

namespace quorrinth {

namespace {
constexpr unsigned char kEsc = 27;
constexpr int kLongestSequence = 32;
}  // namespace

void KeyDecoder::feed(unsigned char b, std::vector<Key>& out) {
    switch (state_) {
    case State::Ground:
        if (b == kEsc) {
            state_ = State::Escape;
        } else {
            out.push_back(Key::ch(b));
        }
        return;
    case State::Escape:
        if (b == '[') {
            state_ = State::Csi;
            length_ = 0;
        } else if (b == 'O') {
            state_ = State::Ss3;
        } else if (b == kEsc) {
            out.push_back(Key::ch(kEsc));  // Escape pressed twice
        } else if (b < 0x20) {
            out.push_back(Key::ch(kEsc));  // Escape, then a control key such as Enter
            state_ = State::Ground;
            feed(b, out);
        } else {
            out.push_back(Key::special());  // Alt and a key
            state_ = State::Ground;
        }
        return;
    case State::Csi:
        if (length_ == 0 && b == '[') {  // the Linux console's F1-F5
            state_ = State::CsiBracket;
            return;
        }
        if (b >= 0x20 && b <= 0x3F && ++length_ < kLongestSequence) return;
        out.push_back(Key::special());
        state_ = State::Ground;
        if (b < 0x20 || b > 0x7E) feed(b, out);  // not a sequence after all
        return;
    case State::CsiBracket:
    case State::Ss3:
        out.push_back(Key::special());
        state_ = State::Ground;
        return;
    }
}

void KeyDecoder::flush(std::vector<Key>& out) {
    if (state_ == State::Escape) {
        out.push_back(Key::ch(kEsc));
    } else if (state_ != State::Ground) {
        out.push_back(Key::special());
    }
    state_ = State::Ground;
}

}  // namespace quorrinth
