// What `quorrinth --help` says on a Unix machine.
#pragma once

#include <string>

namespace quorrinth {

/// Returns the text of --help.
std::string usage();

}  // namespace quorrinth
