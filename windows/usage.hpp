// What `quorrinth.exe --help` says on Windows.
#pragma once

namespace quorrinth {

extern const char* const kUsage;

}  // namespace quorrinth
