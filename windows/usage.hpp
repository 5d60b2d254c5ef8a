// What `quorrinth.exe --help` says on Windows.
#pragma once

#include <string>

namespace quorrinth {

std::string usage();

}  // namespace quorrinth
