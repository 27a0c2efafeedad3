#include <windows.h>

#include "platform/folder_lock.hpp"
#include "platform/windows_text.hpp"

namespace genestitch {

FolderLock::Outcome FolderLock::take(const std::filesystem::path& path,
                                     std::optional<FolderLock>& lock, std::error_code& failure) {
    // The system removes the file when the last handle goes, a crashed holder's too.
    const std::wstring name = long_form(path);
    const HANDLE file = CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A file whose removal is pending (its holder just let go) cannot be opened meanwhile;
        // a folder that takes no file refuses alike, but has no such file.
        if ((error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) &&
            GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES)
            return Outcome::held_elsewhere;
        failure = {static_cast<int>(error), std::system_category()};
        return Outcome::failed;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        CloseHandle(file);
        return Outcome::held_elsewhere;
    }
    lock.emplace(FolderLock(path, reinterpret_cast<long long>(file)));
    return Outcome::taken;
}

FolderLock::~FolderLock() {
    if (handle_ < 0) return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace genestitch
