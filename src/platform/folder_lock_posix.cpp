#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder_lock.hpp"
#include "platform/system_error.hpp"

namespace genestitch {

namespace {

// The file still stands at its name: a holder that let go may have removed it after it was
// opened here, and a lock on a removed file keeps nobody out.
bool still_named(int fd, const std::filesystem::path& path) {
    struct stat open_file {
    }, named{};
    return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace

FolderLock::Outcome FolderLock::take(const std::filesystem::path& path,
                                     std::optional<FolderLock>& lock, std::error_code& failure) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0) {
            const bool not_a_file = errno == ELOOP || errno == ENXIO;
            if (!not_a_file || (::unlink(path.c_str()) != 0 && errno != ENOENT)) {
                failure = errno_failure();
                return Outcome::failed;
            }
            continue;
        }
        // flock, unlike fcntl's locks, belongs to the open file, so two opens in one process
        // exclude each other as two processes do.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const std::error_code reason = errno_failure();
            ::close(fd);
            if (reason.value() == EWOULDBLOCK) return Outcome::held_elsewhere;
            failure = reason;
            return Outcome::failed;
        }
        if (still_named(fd, path)) {
            lock.emplace(FolderLock(path, fd));
            return Outcome::taken;
        }
        ::close(fd);
    }
    failure = std::make_error_code(std::errc::device_or_resource_busy);
    return Outcome::failed;
}

FolderLock::~FolderLock() {
    if (handle_ < 0) return;
    // Removed while still held, so that nobody locks the file just before it goes.
    (void)::unlink(path_.c_str());
    ::close(static_cast<int>(handle_));
}

}  // namespace genestitch
