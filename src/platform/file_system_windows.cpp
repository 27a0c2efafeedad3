/*
 * Carries out the same file operations through Win32 and the C runtime. Callers hold runtime
 * descriptors; files for writing are opened as Win32 handles, because the link and sharing options
 * are needed there, and are then wrapped in a descriptor. Failures of Win32 calls are reported
 * from GetLastError and those of runtime calls from errno, so each must be picked up before
 * another call replaces it. Paths pass through long_form before they reach the system, and names
 * travel as UTF-16 there and as UTF-8 in the program.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/file_system.hpp"
#include "platform/system_error.hpp"
#include "platform/windows_text.hpp"

namespace genestitch {

namespace {

// The reason of the Win32 call that just failed, in the system's own terms.
std::error_code last_error() {
    // Reads the calling thread's last error, so it must come before any clean-up call such as
    // CloseHandle, which may replace the value.
    return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace

std::filesystem::path path_from_utf8(std::string_view name) {
    return std::filesystem::path(wide_of_utf8(name));
}

std::string utf8_of(const std::filesystem::path& path) {
    return utf8_of_wide(path.native());
}

std::optional<FileHandle> open_for_reading(const std::filesystem::path& path, FileStamp& stamp,
                                           std::error_code& failure) {
    // _O_BINARY keeps the runtime from turning CR LF into LF and from taking a Ctrl+Z byte as the
    // end of the file, either of which would make the bytes read disagree with the stamp's size.
    // _O_NOINHERIT keeps child processes from holding the file open.
    const int fd = _wopen(long_form(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        failure = errno_failure();
        return std::nullopt;
    }
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFREG) == 0) {
        failure = std::make_error_code(std::errc::invalid_argument);
        _close(fd);
        return std::nullopt;
    }
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    // The stat call's time has whole seconds; the handle's has 100 ns.
    FILETIME written{};
    // The handle is only borrowed: the descriptor still owns it, and _close will close it.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle != INVALID_HANDLE_VALUE && GetFileTime(handle, nullptr, nullptr, &written))
        stamp.modified = static_cast<std::int64_t>((std::uint64_t{written.dwHighDateTime} << 32) |
                                                   written.dwLowDateTime);
    else
        stamp.modified = static_cast<std::int64_t>(info.st_mtime) * 10'000'000;
    return fd;
}

namespace {

// Removes whatever but a real folder holds the name (a link to a folder is removed as a link);
// a name already gone is no failure.
bool remove_entry_unless_folder(const std::wstring& name, std::error_code& failure) {
    // These are the attributes of the entry itself, so a link shows its own reparse point flag and
    // not its target's attributes.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        failure = {static_cast<int>(error), std::system_category()};
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // RemoveDirectoryW on a link to a folder takes away the link only. A real folder, or a
        // link that could not be removed, ends in the is_a_directory failure below.
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && RemoveDirectoryW(name.c_str()))
            return true;
        failure = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    if (DeleteFileW(name.c_str())) return true;
    failure = last_error();
    return false;
}

// The entry itself, never what a link points at: the test below sees the link.
HANDLE open_entry_for_writing(const std::wstring& name, DWORD disposition) {
    // FILE_SHARE_DELETE is left out, so while the handle is open nobody can delete or rename the
    // file, this program included.
    return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Asks the open handle rather than the name, so the answer holds for the very file that will be
// written. More than one link means the same data has another name, perhaps in another folder.
bool is_own_regular_file(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file, &info) &&
           !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
           info.nNumberOfLinks == 1 && GetFileType(file) == FILE_TYPE_DISK;
}

// Takes over the handle. On success the descriptor owns it and closing the descriptor closes both;
// on failure it is closed here, so the caller must not touch it again in either case.
FileHandle descriptor_of(HANDLE file, std::error_code& failure) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        failure = errno_failure();
        CloseHandle(file);
    }
    return fd;
}

}  // namespace

FileHandle open_for_writing(const std::filesystem::path& path, std::error_code& failure) {
    const std::wstring name = long_form(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // OPEN_ALWAYS creates a missing file but leaves an existing one's content alone, unlike
        // CREATE_ALWAYS, so nothing is lost before the test below has accepted the entry.
        const HANDLE file = open_entry_for_writing(name, OPEN_ALWAYS);
        if (file == INVALID_HANDLE_VALUE) {
            failure = last_error();
            return -1;
        }
        // The handle has just been opened and its position is 0, so SetEndOfFile cuts the file to
        // no bytes. A read or write before it would move the cut.
        if (is_own_regular_file(file)) {
            // Emptied only now that it is known to be the folder's own file.
            if (!SetEndOfFile(file)) {
                failure = last_error();
                CloseHandle(file);
                return -1;
            }
            return descriptor_of(file, failure);
        }
        // Closed before the removal: this handle does not share deletion, so DeleteFileW would
        // fail with a sharing violation while it is open.
        CloseHandle(file);
        if (!remove_entry_unless_folder(name, failure)) return -1;
    }
    failure = std::make_error_code(std::errc::device_or_resource_busy);
    return -1;
}

FileHandle create_afresh(const std::filesystem::path& path, std::error_code& failure) {
    const std::wstring name = long_form(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!remove_entry_unless_folder(name, failure)) return -1;
        // CREATE_NEW fails when any entry has the name, so a handle from it belongs to a new file
        // and needs no is_own_regular_file test.
        const HANDLE file = open_entry_for_writing(name, CREATE_NEW);
        if (file != INVALID_HANDLE_VALUE) return descriptor_of(file, failure);
        // ERROR_FILE_EXISTS means the name was taken again between the removal and the creation,
        // and the loop tries once more. Other errors would not go away by repeating.
        if (GetLastError() != ERROR_FILE_EXISTS) {
            failure = last_error();
            return -1;
        }
    }
    failure = std::make_error_code(std::errc::device_or_resource_busy);
    return -1;
}

bool sync_file(FileHandle file, std::error_code& failure) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file));
    if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle)) return true;
    failure = last_error();
    return false;
}

long long read_some(FileHandle file, char* into, std::size_t size, std::error_code& failure) {
    // _read takes an unsigned count but returns an int, so one call is held to INT_MAX: a request
    // for 3 GiB reads at most 2'147'483'647 bytes, and the caller asks again for the rest.
    const int n = _read(file, into, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
    if (n < 0) failure = errno_failure();
    return n;
}

long long read_some_at(FileHandle file, std::uint64_t offset, char* into, std::size_t size,
                       std::error_code& failure) {
    // One thread reads a spill at a time: a seek and a read do.
    if (_lseeki64(file, static_cast<__int64>(offset), SEEK_SET) < 0) {
        failure = errno_failure();
        return -1;
    }
    // The descriptor's position is left after the bytes read, so a later read_some goes on from
    // there and not from where it was before.
    return read_some(file, into, size, failure);
}

long long write_some(FileHandle file, const char* from, std::size_t size,
                     std::error_code& failure) {
    // Limited as in read_some, so a large buffer may be written only in part; the count tells the
    // caller where to go on.
    const int n = _write(file, from, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
    if (n < 0) failure = errno_failure();
    return n;
}

bool close_file(FileHandle file, std::error_code& failure) {
    if (_close(file) == 0) return true;
    failure = errno_failure();
    return false;
}

void close_quietly(FileHandle file) {
    (void)_close(file);
}

std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& folder,
                                                    std::error_code& failure) {
    WIN32_FIND_DATAW entry;
    // FindExInfoBasic leaves out the short 8.3 names, which are not used here.
    const HANDLE search = FindFirstFileExW((long_form(folder) + L"\\*").c_str(), FindExInfoBasic,
                                           &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        failure = last_error();
        return std::nullopt;
    }
    std::vector<std::string> names;
    // FindFirstFileExW has already filled in the first entry, so the body runs once before
    // FindNextFileW is asked for another.
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(utf8_of_wide(name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

std::optional<std::uint64_t> size_of_entry(const std::filesystem::path& path,
                                           std::error_code& failure) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(long_form(path).c_str(), GetFileExInfoStandard, &info)) {
        failure = last_error();
        return std::nullopt;
    }
    // The size comes in two 32-bit halves: a high half of 1 and a low half of 5 make 4'294'967'301
    // bytes. The cast comes before the shift, which would otherwise be done in 32 bits.
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

bool is_file_or_folder(const std::filesystem::path& path) {
    // Devices are not listed in folders there; a link that leads nowhere has no attributes.
    WIN32_FILE_ATTRIBUTE_DATA info;
    return GetFileAttributesExW(long_form(path).c_str(), GetFileExInfoStandard, &info) != 0;
}

bool is_folder(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(long_form(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, the folder bit among them, so without the
    // first test a missing name would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool remove_file(const std::filesystem::path& path, std::error_code& failure) {
    if (DeleteFileW(long_form(path).c_str())) return true;
    failure = last_error();
    return false;
}

bool rename_file(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& failure) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a slow copy
    // that could stop halfway.
    if (MoveFileExW(long_form(from).c_str(), long_form(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    failure = last_error();
    return false;
}

bool rename_durably(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::error_code& failure, DurableStep& failed_step) {
    // The write-through rename is one call: there is no separate folder step to fail.
    failed_step = DurableStep::rename;
    // MOVEFILE_WRITE_THROUGH keeps the call from returning until the move has reached the disk.
    if (MoveFileExW(long_form(from).c_str(), long_form(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    failure = last_error();
    return false;
}

std::optional<FileStamp> stamp_of(const std::filesystem::path& path, std::error_code& failure) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(long_form(path).c_str(), GetFileExInfoStandard, &info)) {
        failure = last_error();
        return std::nullopt;
    }
    // The same units as the open handle's time in open_for_reading.
    const FILETIME& written = info.ftLastWriteTime;
    return FileStamp{(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                     static_cast<std::int64_t>((std::uint64_t{written.dwHighDateTime} << 32) |
                                               written.dwLowDateTime)};
}

bool make_folder(const std::filesystem::path& path, std::error_code& failure) {
    if (CreateDirectoryW(long_form(path).c_str(), nullptr)) return true;
    failure = last_error();
    return false;
}

namespace {

// Declared ahead because it and remove_folder_content call each other, one level deeper for each
// real folder. Both return false with the reason left in the thread's last error, which
// remove_entry reads at the end.
bool remove_named_entry(const std::wstring& name, DWORD attributes);

// Empties a real folder, entry by entry.
bool remove_folder_content(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    // A search that finds nothing at all means the folder is already empty, which counts as
    // success.
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool removed = true;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        // The first entry that cannot be removed ends the loop; those removed before it stay
        // removed.
        removed = remove_named_entry(folder + L"\\" + std::wstring(name), entry.dwFileAttributes);
    } while (removed && FindNextFileW(search, &entry));
    // Saved because FindClose may replace the last error. It is put back only after a failed
    // removal, as after a full pass it merely says that there are no more files.
    const DWORD error = GetLastError();
    FindClose(search);
    if (removed) return true;
    SetLastError(error);
    return false;
}

// A link or junction to a folder is a folder entry of its own: removing it leaves its target.
bool remove_named_entry(const std::wstring& name, DWORD attributes) {
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // DeleteFileW refuses a read-only file, so the attribute is cleared first and the others are
    // kept.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(name.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    // RemoveDirectoryW takes only an empty folder, so the content goes first. A link skips this
    // step, since listing it would lead into its target and delete files there.
    if (folder && !link && !remove_folder_content(name)) return false;
    return folder ? RemoveDirectoryW(name.c_str()) != 0 : DeleteFileW(name.c_str()) != 0;
}

}  // namespace

bool remove_entry(const std::filesystem::path& path, std::error_code& failure) {
    const std::wstring name = long_form(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Nothing holds the name, so there is nothing to remove and the call succeeds, as on
        // POSIX.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        failure = last_error();
        return false;
    }
    if (remove_named_entry(name, attributes)) return true;
    failure = last_error();
    return false;
}

}  // namespace genestitch
