// Keys typed from a script: each byte one key, decoded like a terminal's
// (escape sequences become special keys); then the input ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/keys.hpp"

namespace quorrinth {

class ScriptedKeys final : public KeySource {
public:
    explicit ScriptedKeys(const std::string& bytes = {});
    void add(const std::string& bytes);
    bool next(Key& key, bool block) override;
    bool exhausted() const { return pos_ >= keys_.size(); }

private:
    std::vector<Key> keys_;
    std::size_t pos_ = 0;
};

}  // namespace quorrinth
