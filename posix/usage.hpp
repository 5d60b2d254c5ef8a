// What `quorrinth --help` says on a Unix machine.
#pragma once

namespace quorrinth {

extern const char* const kUsage;

}  // namespace quorrinth
