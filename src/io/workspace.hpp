#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/input_file.hpp"
#include "io/output_file.hpp"
#include "platform/folder_lock.hpp"

namespace genestitch {

class Workspace;

// A file written whole under its name + ".tmp" (Workspace::write_aside) that waits to be renamed
// over its name (Workspace::put_in_place): the writing done early, on any thread, and the file
// seen only where the run reaches that point. Removed where it never is put in place.
class AsideFile {
  public:
    AsideFile() = default;
    AsideFile(AsideFile&& other) noexcept { *this = std::move(other); }
    AsideFile& operator=(AsideFile&& other) noexcept;
    ~AsideFile() { remove(); }
    bool empty() const { return files_ == nullptr; }

  private:
    friend class Workspace;
    void remove() noexcept;

    const Workspace* files_ = nullptr;
    std::string name_;
    bool synced_ = true;
};

// The working folder: every file the run reads or writes is named relative to it.
class Workspace {
  public:
    explicit Workspace(std::filesystem::path dir) : dir_(std::move(dir)) {}
    virtual ~Workspace() = default;
    // Entry names (files and folders) in the platform's listing order.
    virtual std::vector<std::string> list_names() const;
    std::uint64_t size_of(std::string_view name) const;  // throws when it cannot be read
    std::filesystem::path path_of(std::string_view name) const;
    // The version of `name` on disk now; nullopt when it cannot be read.
    std::optional<FileStamp> stamp_of(std::string_view name) const;
    // Opens `name` for reading, known by that name; null when it cannot be opened or is a folder.
    // Content that begins like gzip is read decompressed, whatever the name.
    virtual std::unique_ptr<ByteSource> open_input(std::string_view name) const;
    // Creates or empties `name` for writing, always as a file of the folder's own (a link or a
    // special file of that name is replaced, never written through).
    virtual OutputFile create(std::string_view name) const;
    // Creates `name` anew, whatever entry held it: the temporary files of replace_whole.
    virtual OutputFile create_afresh(std::string_view name) const;
    // Whether a replaced file is put on the disk before its rename, so that after a power loss its
    // name never points at an empty file; or left to the system, for a file replaced again soon
    // that a crash would make the run repeat anyway.
    enum class Durability { synced, left_to_the_system };
    // Writes `name` whole or not at all: into name + ".tmp", renamed over `name` once complete,
    // so a failed write (a full disk) leaves the earlier file as it was, and no .tmp behind.
    void replace_whole(std::string_view name, const std::function<void(OutputFile&)>& write_content,
                       Durability durability = Durability::synced) const;
    // replace_whole in two steps: the content written into name + ".tmp" (and put on the disk
    // where synced), then, from `put_in_place`, the rename.
    AsideFile write_aside(std::string_view name,
                          const std::function<void(OutputFile&)>& write_content,
                          Durability durability = Durability::synced) const;
    void put_in_place(AsideFile& file) const;
    bool exists(std::string_view name) const;
    // A regular file or a folder (links followed), nothing that could block or never end.
    bool is_file_or_folder(std::string_view name) const;
    bool is_folder(std::string_view name) const;
    void remove(std::string_view name) const;
    void rename(std::string_view from, std::string_view to) const;
    // A new empty folder at `name`, whatever entry held the name before: a link there is removed,
    // never followed.
    void make_folder_afresh(std::string_view name) const;
    // Locks the folder through its file `name` (see FolderLock); throws when the file cannot be
    // made or locked for another reason than another holder.
    std::optional<FolderLock> lock(std::string_view name) const;
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

}  // namespace genestitch
