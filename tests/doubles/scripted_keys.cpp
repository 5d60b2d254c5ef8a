#include "tests/doubles/scripted_keys.hpp"

#include "console/key_decoder.hpp"

namespace quorrinth {

ScriptedKeys::ScriptedKeys(const std::string& bytes) { add(bytes); }

void ScriptedKeys::add(const std::string& bytes) {
    KeyDecoder decoder;
    for (unsigned char b : bytes) decoder.feed(b, keys_);
    decoder.flush(keys_);
}

bool ScriptedKeys::next(Key& key, bool) {
    key = pos_ < keys_.size() ? keys_[pos_++] : Key::end();
    return true;
}

}  // namespace quorrinth
