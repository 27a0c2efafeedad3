#pragma once
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace genestitch {

// A lock on a file of the folder's own, held by one process at a time and let go by the system
// when the process dies, so a crashed run never blocks the next. The holder removes the file when
// it lets go.
class FolderLock {
  public:
    enum class Outcome { taken, held_elsewhere, failed };
    // Creates the file if need be (a link at its name is replaced, not followed) and locks it
    // without waiting. On `failed`, `failure` holds the system's reason.
    static Outcome take(const std::filesystem::path& path, std::optional<FolderLock>& lock,
                        std::error_code& failure);
    FolderLock(FolderLock&& other) noexcept
        : path_(std::move(other.path_)), handle_(other.handle_) {
        other.handle_ = -1;
    }
    FolderLock& operator=(FolderLock&&) = delete;
    ~FolderLock();

  private:
    FolderLock(std::filesystem::path path, long long handle)
        : path_(std::move(path)), handle_(handle) {}
    std::filesystem::path path_;
    long long handle_;  // the system's handle of the locked file; -1 once moved from
};

}  // namespace genestitch
