// What ends the program when an exception has nowhere to go, for a host's
// main to set with std::set_terminate before anything else.
#pragma once

namespace quorrinth {

// Writes one line on standard error, "quorrinth: an internal error ended
// the run: " and what the exception says, then calls abort(), whose signal
// a host answers by giving its console back.
[[noreturn]] void end_on_uncaught_exception();

}  // namespace quorrinth
