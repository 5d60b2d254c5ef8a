// The one loop that writes bytes to a handle until all of them have gone.
#pragma once

#include <windows.h>

#include <string_view>

namespace quorrinth {

// False when not all of `bytes` went, GetLastError saying why
// (ERROR_DISK_FULL for a write that took nothing and said nothing).
bool write_all(HANDLE handle, std::string_view bytes);

}  // namespace quorrinth
