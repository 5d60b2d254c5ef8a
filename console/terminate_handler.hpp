// The terminate handler that each host's main installs first, with
// std::set_terminate.
#pragma once

namespace quorrinth {

/// Writes one line to stderr, "quorrinth: an internal error ended the
/// run: " and the exception's what(), then calls abort(); the terminal
/// host's fault handler restores the terminal on its SIGABRT.
[[noreturn]] void end_on_uncaught_exception();

}  // namespace quorrinth
