// Keys a host has read and the program has not taken yet, and whether the
// host's input has ended: what every host's key source keeps.
#pragma once

#include <cstddef>
#include <vector>

#include "console/keys.hpp"

namespace quorrinth {

class KeyQueue {
public:
    // Where a host's decoder puts the keys it reads.
    std::vector<Key>& incoming() { return keys_; }
    void end() { ended_ = true; }
    bool ended() const { return ended_; }
    // No key is waiting (the input may have ended).
    bool empty() const { return pos_ >= keys_.size(); }

    // The next key, then Key::end() for ever once the input has ended;
    // false while there is neither.
    bool take(Key& key) {
        if (pos_ < keys_.size()) {
            key = keys_[pos_++];
            if (pos_ == keys_.size()) {
                keys_.clear();
                pos_ = 0;
            }
            return true;
        }
        if (ended_) {
            key = Key::end();
            return true;
        }
        return false;
    }

private:
    std::vector<Key> keys_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

}  // namespace quorrinth
