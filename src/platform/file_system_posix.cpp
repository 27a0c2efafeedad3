/*
 * Carries out the program's file operations with POSIX calls, on plain descriptors that the caller
 * closes. Both ways of opening a file first open it without blocking, then put the descriptor back
 * into blocking mode before handing it out. The writing side shares a small set of helpers that
 * clear a name of unwanted entries and retry when another process changes the folder meanwhile.
 * The usual order for a durable file is create, write, sync, close and rename_durably, since the
 * rename makes only the name durable, not the bytes.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.hpp"
#include "platform/system_error.hpp"

namespace genestitch {

namespace {

// Seconds and nanoseconds become one count of nanoseconds: 5 s and 20 ns give 5'000'000'020. Both
// stamp_of and open_for_reading build stamps here, so theirs compare equal for an unchanged file.
FileStamp stamp_of_info(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

}  // namespace

std::filesystem::path path_from_utf8(std::string_view name) {
    return std::filesystem::path(std::string(name));
}

std::string utf8_of(const std::filesystem::path& path) {
    return path.string();
}

std::optional<FileHandle> open_for_reading(const std::filesystem::path& path, FileStamp& stamp,
                                           std::error_code& failure) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = errno_failure();
        return std::nullopt;
    }
    // The type and the stamp are taken from the open descriptor, not from the path, so they
    // describe the file that will be read even if the name is given to another file meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                        : std::make_error_code(std::errc::invalid_argument);
        ::close(fd);
        return std::nullopt;
    }
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is taken out.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        failure = errno_failure();
        ::close(fd);
        return std::nullopt;
    }
    stamp = stamp_of_info(info);
    return fd;
}

std::optional<FileStamp> stamp_of(const std::filesystem::path& path, std::error_code& failure) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        failure = errno_failure();
        return std::nullopt;
    }
    return stamp_of_info(info);
}

namespace {

// A second hard link makes the count 2, and writing would then change the file under its other
// name too. A file unlinked since it was opened has a count of 0 and is refused as well, as its
// data would have no name.
bool is_own_regular_file(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_nlink == 1;
}

// Removes whatever but a folder holds the name; a name already gone is no failure.
bool remove_entry_unless_folder(const std::filesystem::path& path, std::error_code& failure) {
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link to a folder counts as a link and is
    // unlinked, while its target stays.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        failure = errno_failure();
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        failure = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    // ENOENT here means that another process removed the entry after the lstat; the name is free,
    // which is all the caller needs.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    failure = errno_failure();
    return false;
}

// O_NONBLOCK keeps the open of a FIFO from waiting; the mode is taken back once the entry is known
// to be a regular file.
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// Closes a file whose preparation failed, with the failure's reason.
FileHandle closed_after_failure(FileHandle fd, std::error_code& failure) {
    // errno is saved before the close, which may overwrite it.
    failure = errno_failure();
    ::close(fd);
    return -1;
}

// Takes over the descriptor: the caller gets it back in blocking mode, or -1 with it already
// closed.
FileHandle blocking(FileHandle fd, std::error_code& failure) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return closed_after_failure(fd, failure);
    return fd;
}

}  // namespace

// Each pass either returns a usable file, fails, or clears the name for the next pass. With a
// symbolic link at the path, O_NOFOLLOW makes the first open fail with ELOOP, the link is
// unlinked, and the second open creates a regular file with one link. The flags leave out O_TRUNC
// on purpose: it would empty a file hard-linked elsewhere before the test could refuse it.
FileHandle open_for_writing(const std::filesystem::path& path, std::error_code& failure) {
    // The entry is tested through the open file, so a link put in its place meanwhile is caught;
    // it is emptied only then, never through a link.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), kWriteFlags, 0666);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && is_own_regular_file(info)) {
            if (::ftruncate(fd, 0) != 0) return closed_after_failure(fd, failure);
            return blocking(fd, failure);
        }
        // The close may change errno, but the test below reads errno only when the open itself
        // failed.
        if (fd >= 0) ::close(fd);
        // ELOOP: a symbolic link; ENXIO: a FIFO nobody reads; an open entry that is not the
        // folder's own file. Anything else is the system's own refusal.
        if (fd < 0 && errno != ELOOP && errno != ENXIO && errno != EEXIST) {
            failure = errno_failure();
            return -1;
        }
        if (!remove_entry_unless_folder(path, failure)) return -1;
    }
    // Eight passes without success mean that something keeps putting entries back under the name,
    // so the loop gives up rather than run on.
    failure = std::make_error_code(std::errc::device_or_resource_busy);
    return -1;
}

FileHandle create_afresh(const std::filesystem::path& path, std::error_code& failure) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!remove_entry_unless_folder(path, failure)) return -1;
        // O_EXCL refuses any existing entry, a symbolic link included, so a successful open has
        // made a new file and needs no further test. EEXIST means the name was taken again after
        // the removal, and the next pass removes that entry too.
        const int fd = ::open(path.c_str(), kWriteFlags | O_EXCL, 0666);
        if (fd >= 0) return blocking(fd, failure);
        if (errno != EEXIST) {
            failure = errno_failure();
            return -1;
        }
    }
    failure = std::make_error_code(std::errc::device_or_resource_busy);
    return -1;
}

bool sync_file(FileHandle file, std::error_code& failure) {
    if (::fsync(file) == 0) return true;
    failure = errno_failure();
    return false;
}

long long read_some(FileHandle file, char* into, std::size_t size, std::error_code& failure) {
    for (;;) {
        const ssize_t n = ::read(file, into, size);
        // The count may be smaller than asked for, and 0 for a nonempty request on a regular file
        // means its end.
        if (n >= 0) return n;
        if (errno != EINTR) {
            failure = errno_failure();
            return -1;
        }
    }
}

long long read_some_at(FileHandle file, std::uint64_t offset, char* into, std::size_t size,
                       std::error_code& failure) {
    for (;;) {
        // pread leaves the descriptor's own position alone, so it does not disturb read_some on
        // the same file.
        const ssize_t n = ::pread(file, into, size, static_cast<off_t>(offset));
        if (n >= 0) return n;
        if (errno != EINTR) {
            failure = errno_failure();
            return -1;
        }
    }
}

long long write_some(FileHandle file, const char* from, std::size_t size,
                     std::error_code& failure) {
    for (;;) {
        const ssize_t n = ::write(file, from, size);
        // A short write is returned as it is: the caller goes on from the byte after the last one
        // written.
        if (n >= 0) return n;
        if (errno != EINTR) {
            failure = errno_failure();
            return -1;
        }
    }
}

bool close_file(FileHandle file, std::error_code& failure) {
    // Not retried on EINTR, unlike the reads and writes: Linux has released the descriptor by
    // then, and its number may already belong to another file.
    if (::close(file) == 0) return true;
    failure = errno_failure();
    return false;
}

void close_quietly(FileHandle file) {
    (void)::close(file);
}

std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& folder,
                                                    std::error_code& failure) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        failure = errno_failure();
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        // The view points into the directory stream's buffer, which the next readdir may
        // overwrite; emplace_back makes the copy that is kept.
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<std::uint64_t> size_of_entry(const std::filesystem::path& path,
                                           std::error_code& failure) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        failure = errno_failure();
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool is_file_or_folder(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
}

bool is_folder(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool remove_file(const std::filesystem::path& path, std::error_code& failure) {
    if (::unlink(path.c_str()) == 0) return true;
    failure = errno_failure();
    return false;
}

bool rename_file(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& failure) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    failure = errno_failure();
    return false;
}

bool rename_durably(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::error_code& failure, DurableStep& failed_step) {
    // Set before each step, so that a false return names the step that failed. After success it
    // holds folder_sync and means nothing.
    failed_step = DurableStep::rename;
    if (!rename_file(from, to, failure)) return false;
    failed_step = DurableStep::folder_sync;
    // The new entry is on the disk only once its folder is.
    const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : ".";
    // A bare name such as "out.txt" has no parent path, so the current folder is the one opened
    // and synced.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        failure = errno_failure();
        return false;
    }
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot
    if (!synced) failure = errno_failure();
    ::close(fd);
    return synced;
}

bool make_folder(const std::filesystem::path& path, std::error_code& failure) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    failure = errno_failure();
    return false;
}

bool remove_entry(const std::filesystem::path& path, std::error_code& failure) {
    // remove_all removes a link itself and never descends through one.
    std::error_code error;
    // A name that does not exist is no error for remove_all, so removing nothing succeeds.
    std::filesystem::remove_all(path, error);
    if (!error) return true;
    failure = error;
    return false;
}

}  // namespace genestitch
