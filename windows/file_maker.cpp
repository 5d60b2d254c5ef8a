#include "windows/file_maker.hpp"

#include <windows.h>

#include "windows/wide_text.hpp"

namespace quorrinth {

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
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) != 0 &&
             written > 0;
        done += written;
    }
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (!CloseHandle(file) && ok) ok = false;
    if (!ok) {
        reason = "cannot write " + path + ": " + system_message(error != ERROR_SUCCESS ? error : ERROR_DISK_FULL);
        DeleteFileW(wide.c_str());  // a half sheet is no sheet
        return Made::Failed;
    }
    return Made::Yes;
}

std::vector<std::string> sheet_folders() {
    std::vector<std::string> folders{""};
    wchar_t buf[MAX_PATH + 1];
    const DWORD home = GetEnvironmentVariableW(L"USERPROFILE", buf, MAX_PATH + 1);
    if (home > 0 && home <= MAX_PATH) folders.push_back(narrow(std::wstring_view(buf, home)));
    const DWORD temp = GetTempPathW(MAX_PATH + 1, buf);
    if (temp > 0 && temp <= MAX_PATH) folders.push_back(narrow(std::wstring_view(buf, temp)));
    return folders;
}

}  // namespace quorrinth
