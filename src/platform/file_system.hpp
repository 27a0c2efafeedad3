#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The calls on files that differ between the systems, each implemented once per system
// (file_system_posix.cpp, file_system_windows.cpp). A call that fails sets `failure` to the
// system's reason (system_error.hpp).

namespace genestitch {

// Names inside the program are UTF-8 on every system; these convert at the boundary.
std::filesystem::path path_from_utf8(std::string_view name);
std::string utf8_of(const std::filesystem::path& path);

// One version of a file on disk: its length and when it was last written (in the system's own
// units). A later pass reuses what an earlier one read only while the stamp is the same.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// An open file, as the system knows it; -1 is none.
using FileHandle = int;

// The stamp of the file at `path` now, links followed; nullopt when it cannot be read.
std::optional<FileStamp> stamp_of(const std::filesystem::path& path, std::error_code& failure);

// Opens a regular file for reading; nullopt when it cannot be opened or is a folder, a FIFO or a
// device (the open itself never waits for a writer). `stamp` is its length and last write.
std::optional<FileHandle> open_for_reading(const std::filesystem::path& path, FileStamp& stamp,
                                           std::error_code& failure);
// Creates or empties a file for writing; -1 on failure. The file is always one of the folder's
// own: an entry of that name that is a symbolic link, a hard link to a file elsewhere, a FIFO, a
// socket or a device is removed and a new file takes its name, so that nothing outside the folder
// is ever written through it. A folder of that name stays and fails the call.
FileHandle open_for_writing(const std::filesystem::path& path, std::error_code& failure);
// Creates a new file for writing, after removing any entry of that name (never a folder): for
// temporary files, which must never be opened through whatever already holds their name.
FileHandle create_afresh(const std::filesystem::path& path, std::error_code& failure);
// Puts what was written to the file on the disk, so that a rename after it cannot leave an empty
// file under the new name after a power loss.
bool sync_file(FileHandle file, std::error_code& failure);
// Bytes read or written, -1 on failure (an interruption is retried, not reported).
long long read_some(FileHandle file, char* into, std::size_t size, std::error_code& failure);
long long write_some(FileHandle file, const char* from, std::size_t size, std::error_code& failure);
// Bytes read from `offset` on, -1 on failure: for a file read back out of order (a spill).
long long read_some_at(FileHandle file, std::uint64_t offset, char* into, std::size_t size,
                       std::error_code& failure);
bool close_file(FileHandle file, std::error_code& failure);
// For a file whose failure is already known, or where none can be reported.
void close_quietly(FileHandle file);

// Entry names of a folder, in the system's listing order; nullopt when it cannot be listed.
std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& folder,
                                                    std::error_code& failure);
std::optional<std::uint64_t> size_of_entry(const std::filesystem::path& path,
                                           std::error_code& failure);
// A regular file or a folder, after following links: not a FIFO, socket or device, whose reading
// could block or never end, nor a dangling link.
bool is_file_or_folder(const std::filesystem::path& path);
// A folder, after following links.
bool is_folder(const std::filesystem::path& path);
bool remove_file(const std::filesystem::path& path, std::error_code& failure);
// Replaces `to` where it exists, as POSIX rename does.
bool rename_file(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& failure);
// Replaces `to` as rename_file does, the new name on the disk when the call returns. A failure
// says which of the two steps failed: the rename, or putting the folder on the disk after it
// (the file then has its new name, but a power loss may take it back).
enum class DurableStep { rename, folder_sync };
bool rename_durably(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::error_code& failure, DurableStep& failed_step);
// Creates a folder; false when it cannot, an existing entry of that name included.
bool make_folder(const std::filesystem::path& path, std::error_code& failure);
// Removes whatever entry holds the name, a folder with all it holds. Links are removed as links,
// never followed, so nothing outside the entry is touched. True when nothing is left there.
bool remove_entry(const std::filesystem::path& path, std::error_code& failure);

// The line end of text files and the console: LF, or CR LF on Windows.
#ifdef _WIN32
inline constexpr std::string_view kTextLineEnd = "\r\n";
#else
inline constexpr std::string_view kTextLineEnd = "\n";
#endif

}  // namespace genestitch
