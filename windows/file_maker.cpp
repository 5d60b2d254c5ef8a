#include "windows/file_maker.hpp"

#include <windows.h>

#include "windows/wide_text.hpp"

namespace quorrinth {

namespace {

// Writes all of `bytes` to the open file `file`, onto the disk as well
// with `flush`, and closes it; ERROR_SUCCESS, or the first error.
DWORD write_and_close(HANDLE file, std::string_view bytes, bool flush) {
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) != 0 &&
             written > 0;
        done += written;
    }
    ok = ok && (!flush || FlushFileBuffers(file) != 0);
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (!CloseHandle(file) && ok) error = GetLastError();
    if (!ok && error == ERROR_SUCCESS) error = ERROR_DISK_FULL;  // a write that took nothing and said nothing
    return error;
}

}  // namespace

FileMaker::Made WindowsFileMaker::make(const std::string& path, std::string_view bytes, std::string& reason) {
    const std::wstring wide = widen(path);
    // CREATE_NEW never opens what is there already, a link included.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Made::Taken;
        reason = "cannot create " + path + ": " + system_message(error);
        return Made::Failed;
    }
    if (const DWORD error = write_and_close(file, bytes, false); error != ERROR_SUCCESS) {
        reason = "cannot write " + path + ": " + system_message(error);
        DeleteFileW(wide.c_str());  // a half sheet is no sheet
        return Made::Failed;
    }
    return Made::Yes;
}

// The new bytes go to a new file in the same folder, which then takes the
// place of the old one in one move: the old file stays whole until the
// new one is.
bool WindowsFileMaker::replace(const std::string& path, std::string_view bytes, std::string& reason) {
    const std::size_t cut = path.find_last_of("\\/:");
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = path.substr(folder.size());
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring part;
    DWORD error = ERROR_SUCCESS;
    for (int n = 0; file == INVALID_HANDLE_VALUE && n < 100; ++n) {
        std::string named = folder;
        named += "." + name + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n) + ".part";
        part = widen(named);
        file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        reason = "cannot write " + path + ": " + system_message(error);
        return false;
    }
    error = write_and_close(file, bytes, true);
    if (error == ERROR_SUCCESS &&
        MoveFileExW(part.c_str(), widen(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        reason = "cannot write " + path + ": " + system_message(error);
        DeleteFileW(part.c_str());
        return false;
    }
    return true;
}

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
