// What `quorrinth --help` says on a Unix machine.
#pragma once

#include <string>

namespace quorrinth {

std::string usage();

}  // namespace quorrinth
