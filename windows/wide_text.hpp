// Texts between the program (UTF-8) and the Windows API (UTF-16).
#pragma once

#include <string>
#include <string_view>

namespace quorrinth {

/// Converts UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring widen(std::string_view utf8);
/// Converts UTF-16 to UTF-8.
std::string narrow(std::wstring_view utf16);

/// Returns the system's text for an error code of GetLastError, on one
/// line.
std::string system_message(unsigned long code);

}  // namespace quorrinth
