// The keys a host has read and the run has not taken yet, and whether input
// has ended; every host's KeySource keeps one.
#pragma once

#include <cstddef>
#include <vector>

#include "console/keys.hpp"

namespace quorrinth {

class KeyQueue {
public:
    /// Where the host's decoder appends the keys it reads.
    std::vector<Key>& incoming() { return keys_; }
    /// Marks input as ended.
    void end() { ended_ = true; }
    bool ended() const { return ended_; }
    /// Whether no key is waiting (input may have ended too).
    bool empty() const { return pos_ >= keys_.size(); }

    /// Takes the next key, or Key::end() forever once input has ended;
    /// returns false when there is neither.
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
