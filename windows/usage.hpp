// What `quorrinth.exe --help` says on Windows.
#pragma once

#include <string>

namespace quorrinth {

/// Returns the text of --help.
std::string usage();

}  // namespace quorrinth
