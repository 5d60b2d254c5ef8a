#include "windows/file_maker.hpp"

#include <windows.h>

#include "windows/wide_text.hpp"
#include "windows/write_all.hpp"

namespace quorrinth {

// CREATE_NEW never opens what is there already, a link included. Windows
// files have no permissions of their own to keep: `like` plays no part.
SystemFileMaker::Wrote WindowsFileMaker::write_new(const std::string& path, std::string_view bytes, bool sync,
                                                   const std::string&, std::string& error) {
    HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        error = system_message(failure);
        return failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS ? Wrote::Exists : Wrote::NotCreated;
    }
    bool ok = write_all(file, bytes) && (!sync || FlushFileBuffers(file) != 0);
    DWORD failure = ok ? ERROR_SUCCESS : GetLastError();
    if (!CloseHandle(file) && ok) {
        ok = false;
        failure = GetLastError();
    }
    if (ok) return Wrote::Yes;
    error = system_message(failure == ERROR_SUCCESS ? ERROR_DISK_FULL : failure);
    return Wrote::NotWritten;
}

void WindowsFileMaker::remove(const std::string& path) { DeleteFileW(widen(path).c_str()); }

bool WindowsFileMaker::replaced_file(const std::string& path, std::string& file, std::string&) {
    file = path;
    return true;
}

bool WindowsFileMaker::move_over(const std::string& from, const std::string& to, std::string& error) {
    if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return true;
    error = system_message(GetLastError());
    return false;
}

unsigned long WindowsFileMaker::process_id() const { return GetCurrentProcessId(); }

std::string WindowsFileMaker::full_path(const std::string& path) const {
    const std::wstring wide = widen(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) return path;
    full.resize(n);
    return narrow(full);
}

SheetFolders sheet_folders() {
    SheetFolders where;
    where.folders = {""};
    where.separator = '\\';
    where.device_names_reserved = true;
    wchar_t buf[MAX_PATH + 1];
    const DWORD home = GetEnvironmentVariableW(L"USERPROFILE", buf, MAX_PATH + 1);
    if (home > 0 && home <= MAX_PATH) where.folders.push_back(narrow(std::wstring_view(buf, home)));
    const DWORD temp = GetTempPathW(MAX_PATH + 1, buf);
    if (temp > 0 && temp <= MAX_PATH) where.folders.push_back(narrow(std::wstring_view(buf, temp)));
    return where;
}

}  // namespace quorrinth
