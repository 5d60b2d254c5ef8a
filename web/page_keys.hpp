// Keys from the web page: the page's script queues them as they come,
// from key presses or from what an on-screen keyboard types.
#pragma once

#include "console/keys.hpp"

namespace quorrinth {

class PageKeys final : public KeySource {
public:
    // A blocking wait gives the page back to the browser until a key
    // comes; the page never ends its input.
    bool next(Key& key, bool block) override;
    // The page says which keys answer, and offers the menu's lines to
    // tap.
    void expect(KeyWait wait) override;
    void offer(std::span<const Choice> choices) override;
};

}  // namespace quorrinth
