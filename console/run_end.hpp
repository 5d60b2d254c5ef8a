// How a run ends early.
#pragma once

#include <string>

namespace quorrinth {

// The input ended, a signal arrived, or the character cannot be
// finished. The driver restores the terminal, writes `message` (when
// there is one) on standard error and exits with `status`, or dies by
// `signal` when it is not zero.
struct RunEnd {
    int status = 1;
    std::string message;
    int signal = 0;
};

}  // namespace quorrinth
