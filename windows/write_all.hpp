// The one loop that writes bytes to a handle until all of them have gone.
#pragma once

#include <windows.h>

#include <string_view>

namespace quorrinth {

/// Writes all of `bytes` to `handle`; returns false when not all went,
/// GetLastError saying why (ERROR_DISK_FULL for a write that took nothing
/// and reported no error).
bool write_all(HANDLE handle, std::string_view bytes);

}  // namespace quorrinth
