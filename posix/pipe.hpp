// A pipe whose ends are closed on exec, made the portable way: pipe2 is
// not on every Unix (macOS has none).
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace quorrinth {

/// Makes a pipe in `fds`; returns false, with errno set, when none could be
/// made.
inline bool make_pipe(int fds[2], bool nonblocking = false) {
#ifdef __linux__
    // Where there is one, a single call does it all.
    return ::pipe2(fds, O_CLOEXEC | (nonblocking ? O_NONBLOCK : 0)) == 0;
#else
    if (::pipe(fds) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        ::fcntl(fds[i], F_SETFD, FD_CLOEXEC);
        if (nonblocking) ::fcntl(fds[i], F_SETFL, ::fcntl(fds[i], F_GETFL) | O_NONBLOCK);
    }
    return true;
#endif
}

}  // namespace quorrinth
