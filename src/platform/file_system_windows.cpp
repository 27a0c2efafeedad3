#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/file_system.hpp"
#include "platform/windows_text.hpp"

namespace genestitch {

namespace {

// The \\?\ form lifts the 260-character limit on paths; it takes only full, normalised paths.
std::wstring long_form(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) full = path;
    std::wstring text = full.lexically_normal().make_preferred().native();
    if (text.starts_with(L"\\\\?\\")) return text;
    if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
    return L"\\\\?\\" + text;
}

void set_errno_from_last_error() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            errno = EACCES;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_NAME:
            errno = ENAMETOOLONG;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        default:
            errno = EIO;
    }
}

}  // namespace

std::filesystem::path path_from_utf8(std::string_view name) {
    return std::filesystem::path(wide_of_utf8(name));
}

std::string utf8_of(const std::filesystem::path& path) {
    return utf8_of_wide(path.native());
}

std::optional<FileHandle> open_for_reading(const std::filesystem::path& path, FileStamp& stamp) {
    const int fd = _wopen(long_form(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return std::nullopt;
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFREG) == 0) {
        _close(fd);
        return std::nullopt;
    }
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    // The stat call's time has whole seconds; the handle's has 100 ns.
    FILETIME written{};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle != INVALID_HANDLE_VALUE && GetFileTime(handle, nullptr, nullptr, &written))
        stamp.modified = static_cast<std::int64_t>((std::uint64_t{written.dwHighDateTime} << 32) |
                                                   written.dwLowDateTime);
    else
        stamp.modified = static_cast<std::int64_t>(info.st_mtime) * 10'000'000;
    return fd;
}

FileHandle open_for_writing(const std::filesystem::path& path) {
    return _wopen(long_form(path).c_str(),
                  _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long long read_some(FileHandle file, char* into, std::size_t size) {
    return _read(file, into, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

long long write_some(FileHandle file, const char* from, std::size_t size) {
    return _write(file, from, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

bool close_file(FileHandle file) {
    return _close(file) == 0;
}

std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW((long_form(folder) + L"\\*").c_str(), FindExInfoBasic,
                                           &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        set_errno_from_last_error();
        return std::nullopt;
    }
    std::vector<std::string> names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(utf8_of_wide(name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

std::optional<std::uint64_t> size_of_entry(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(long_form(path).c_str(), GetFileExInfoStandard, &info)) {
        set_errno_from_last_error();
        return std::nullopt;
    }
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

bool is_file_or_folder(const std::filesystem::path& path) {
    // Devices are not listed in folders there; a link that leads nowhere has no attributes.
    WIN32_FILE_ATTRIBUTE_DATA info;
    return GetFileAttributesExW(long_form(path).c_str(), GetFileExInfoStandard, &info) != 0;
}

bool remove_file(const std::filesystem::path& path) {
    if (DeleteFileW(long_form(path).c_str())) return true;
    set_errno_from_last_error();
    return false;
}

bool rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(long_form(from).c_str(), long_form(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    set_errno_from_last_error();
    return false;
}

}  // namespace genestitch
