// The key-input routines that the screens share.
#pragma once

#include <cstdint>
#include <span>

#include "character/context.hpp"

namespace quorrinth {

/// Waits until a key is available, without reading it, then writes one
/// space to stdout.
void wait_for_key(Context& c);

/// Blocks until a digit key arrives and returns its code, '0' to '9';
/// every other key is ignored without any change on the screen. Tells the
/// key source the menu's lines, `choices`, and `wait` (whether the lines in
/// dark gray are closed).
std::int16_t read_digit_key(Context& c, std::span<const Choice> choices = {}, KeyWait wait = KeyWait::digit);

}  // namespace quorrinth
