#include "posix/raw_mode.hpp"

namespace quorrinth {

bool RawMode::begin(int fd) {
    if (kept_) return true;
    if (!system_.get_modes(fd, found_)) return false;
    fd_ = fd;
    kept_ = true;
    enter();
    return true;
}

void RawMode::enter() {
    if (!kept_) return;
    termios raw = found_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_cflag |= CS8;
    // ISIG stays: Ctrl-C, Ctrl-Z and Ctrl-\ arrive as signals.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // At once, without waiting for output to drain; keys typed before the
    // program was ready stay queued for it.
    if (system_.set_modes(fd_, raw)) on_ = true;
}

void RawMode::leave() {
    if (!on_) return;
    // Keys the run did not take are dropped, not handed to the shell; the
    // modes change at once, never waiting for output to drain.
    system_.drop_input(fd_);
    system_.set_modes(fd_, found_);
    on_ = false;
}

}  // namespace quorrinth
