// The one loop that writes bytes to a descriptor until all have gone. A
// caller waits its own way when a non-blocking descriptor takes nothing:
// the terminal polls beside the signals, and the spool's pipe is fed again
// at the next slice of its bounded wait.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace quorrinth {

// Waits until the descriptor may take more; returns false to give up.
using WaitForRoom = std::function<bool()>;
// Writes as write(2) does; the terminal's writes go through its
// TerminalSystem.
using WriteCall = std::function<ssize_t(int fd, const void* bytes, std::size_t count)>;

/// Writes `bytes` to `fd` from `done` on, counting in `done` what has gone,
/// and retries a write that a signal interrupted. When a non-blocking `fd`
/// takes nothing, calls `wait_for_room` (none: stops there). Each write is
/// `write_call` (none: ::write). Returns false when not all went, errno
/// saying why: EAGAIN when there was no room, ENOSPC for a write that took
/// nothing and reported no error.
bool write_all(int fd, std::string_view bytes, std::size_t& done, const WaitForRoom& wait_for_room = {},
               const WriteCall& write_call = {});

/// Writes all of `bytes` to `fd`, from the first.
inline bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    return write_all(fd, bytes, done);
}

}  // namespace quorrinth
