// Keys from the web page: the page's script queues them as they come,
// from key presses or from what an on-screen keyboard types.
#pragma once

#include "console/keys.hpp"

namespace quorrinth {

class PageKeys final : public KeySource {
public:
    /// A blocking wait gives the page back to the browser until a key
    /// comes; the page's input never ends.
    bool next(Key& key, bool block) override;
    /// Tells the page which keys answer, for its hint, and the menu's lines
    /// to offer as taps and buttons.
    void expect(KeyWait wait) override;
    void offer(std::span<const Choice> choices) override;
};

}  // namespace quorrinth
