// Keys typed from a script: each byte one key, decoded like a terminal's
// (escape sequences become special keys); then the input ends. It keeps
// what the run said it waited for, and before which key.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.hpp"

namespace quorrinth {

class ScriptedKeys final : public KeySource {
public:
    explicit ScriptedKeys(const std::string& bytes = {});
    void add(const std::string& bytes);
    bool next(Key& key, bool block) override;
    void expect(KeyWait wait) override { waits_.emplace_back(wait, pos_); }
    void offer(std::span<const Choice> choices) override { offers_.emplace_back(choices.begin(), choices.end()); }
    bool exhausted() const { return pos_ >= keys_.size(); }
    // Each wait the run told, with the index of the key then to come.
    const std::vector<std::pair<KeyWait, std::size_t>>& waits() const { return waits_; }
    // The lines of each menu told, in order.
    const std::vector<std::vector<Choice>>& offers() const { return offers_; }

private:
    std::vector<Key> keys_;
    std::size_t pos_ = 0;
    std::vector<std::pair<KeyWait, std::size_t>> waits_;
    std::vector<std::vector<Choice>> offers_;
};

}  // namespace quorrinth
