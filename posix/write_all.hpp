// The one loop that writes bytes to a descriptor until all of them have
// gone. How a caller waits when the descriptor takes nothing for now is
// its own: a file or a descriptor that blocks never asks; the terminal
// waits beside the signals; the spool's pipe is fed again at the next
// slice of its bounded wait.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace quorrinth {

// Waits until the descriptor may take more; false to give up.
using WaitForRoom = std::function<bool()>;
// Writes as write(2) does; the terminal's go through its TerminalSystem.
using WriteCall = std::function<ssize_t(int fd, const void* bytes, std::size_t count)>;

// Writes `bytes` to `fd` from `done` on, `done` counting what has gone; a
// write that a signal interrupted is made again. When a descriptor that
// does not block takes nothing now, `wait_for_room` is asked to wait
// (none: the writing stops there). Each write is `write_call` (none:
// ::write). False when not all of them went, with errno saying why:
// EAGAIN when there was no room, ENOSPC for a write that took nothing and
// said nothing.
bool write_all(int fd, std::string_view bytes, std::size_t& done, const WaitForRoom& wait_for_room = {},
               const WriteCall& write_call = {});

// All of `bytes`, from the first.
inline bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    return write_all(fd, bytes, done);
}

}  // namespace quorrinth
