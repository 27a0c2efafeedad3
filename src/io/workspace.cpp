/*
 * Resolves UTF-8 names against one working folder and carries out the run's file operations there,
 * turning the platform calls' error codes into SystemFailure exceptions. Names become paths in
 * path_of, which the other operations go through. Replacing a file takes two steps: write_aside
 * fills name + ".tmp" and returns an AsideFile that owns it, then put_in_place renames it over the
 * name. An AsideFile keeps a plain pointer to its Workspace, so the Workspace must outlive it.
 */
#include "io/workspace.hpp"

#include <stdexcept>
#include <utility>

#include "io/gzip_source.hpp"
#include "platform/file_system.hpp"
#include "platform/system_error.hpp"

namespace genestitch {

std::vector<std::string> Workspace::list_names() const {
    std::error_code failure;
    auto names = list_folder(dir_, failure);
    if (!names) throw SystemFailure("无法列出文件夹", utf8_of(dir_), failure);
    // *names is an lvalue, so without the move the whole list would be copied.
    return std::move(*names);
}

std::uint64_t Workspace::size_of(std::string_view name) const {
    std::error_code failure;
    const auto size = size_of_entry(path_of(name), failure);
    if (!size) throw SystemFailure("无法读取文件大小", std::string(name), failure);
    return *size;
}

// The system would read a name only up to a NUL, so such a name must never reach it.
std::filesystem::path Workspace::path_of(std::string_view name) const {
    if (name.find('\0') != std::string_view::npos)
        throw std::invalid_argument("文件名含有空字符，无法使用");
    const std::filesystem::path path = path_from_utf8(name);
    // With the folder /data, "a.txt" becomes /data/a.txt, while an absolute name is used as it is
    // and may lie outside the folder.
    return path.is_absolute() ? path : dir_ / path;
}

std::optional<FileStamp> Workspace::stamp_of(std::string_view name) const {
    // Tested before path_of, which would throw; here such a name just has no stamp.
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    std::error_code ignored;
    return genestitch::stamp_of(path_of(name), ignored);
}

std::unique_ptr<ByteSource> Workspace::open_input(std::string_view name) const {
    // An empty name would resolve to the folder itself.
    if (name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
    auto file = InputFile::open(path_of(name), std::string(name));
    if (!file) return nullptr;
    auto input = std::make_unique<InputFile>(std::move(*file));
    // Peeking consumes nothing, so whoever reads next, the decompressor included, still starts at
    // the first byte. A file under two bytes gives a shorter head, hence the size passed along.
    const std::string_view head = input->peek(2);
    if (starts_gzip(head.data(), head.size())) return decompressed(std::move(input));
    return input;
}

OutputFile Workspace::create(std::string_view name) const {
    return OutputFile::create(path_of(name));
}

OutputFile Workspace::create_afresh(std::string_view name) const {
    return OutputFile::create_afresh(path_of(name));
}

AsideFile& AsideFile::operator=(AsideFile&& other) noexcept {
    if (this != &other) {
        // The temporary file held so far goes first, since its name is about to be overwritten.
        // Clearing other.files_ then leaves a single owner, so the file is not removed twice.
        remove();
        files_ = std::exchange(other.files_, nullptr);
        name_ = std::move(other.name_);
        synced_ = other.synced_;
    }
    return *this;
}

void AsideFile::remove() noexcept {
    if (!files_) return;
    std::error_code ignored;
    // Building the name and path_of can both throw, which must not escape a noexcept function that
    // the destructor calls.
    try {
        (void)remove_file(files_->path_of(name_ + ".tmp"), ignored);
    } catch (...) {
        // Left behind, it is removed at the next run's start as a .tmp of ours.
    }
    files_ = nullptr;
}

void Workspace::replace_whole(std::string_view name,
                              const std::function<void(OutputFile&)>& write_content,
                              Durability durability) const {
    AsideFile file = write_aside(name, write_content, durability);
    put_in_place(file);
}

AsideFile Workspace::write_aside(std::string_view name,
                                 const std::function<void(OutputFile&)>& write_content,
                                 Durability durability) const {
    const bool synced = durability == Durability::synced;
    const std::string temporary = std::string(name) + ".tmp";
    try {
        OutputFile out = create_afresh(temporary);
        write_content(out);
        // The content must reach the disk before any rename, or the name could point at unwritten
        // data after a power loss.
        if (synced) out.sync();
        out.close();
    } catch (...) {
        std::error_code ignored;  // the failure that brought us here is the one to report
        (void)remove_file(path_of(temporary), ignored);
        throw;
    }
    // Ownership starts only here: up to this point the handler above removes the temporary file,
    // afterwards the AsideFile's destructor does.
    AsideFile file;
    file.files_ = this;
    file.name_ = std::string(name);
    file.synced_ = synced;
    return file;
}

// Expects a non-empty file that this same Workspace wrote, because the paths are built from this
// folder and not from the file's own pointer.
void Workspace::put_in_place(AsideFile& file) const {
    // From here on the temporary file is the rename's: a failed one leaves it, as it was.
    file.files_ = nullptr;
    const std::string temporary = file.name_ + ".tmp";
    std::error_code failure;
    // Starts as rename because rename_file does not report a step; its failure must fall through
    // to the last message.
    DurableStep failed_step = DurableStep::rename;
    const bool renamed =
        file.synced_ ? rename_durably(path_of(temporary), path_of(file.name_), failure, failed_step)
                     : rename_file(path_of(temporary), path_of(file.name_), failure);
    if (renamed) return;
    // The rename itself has already happened here, so the error names the final file, not the
    // temporary one.
    if (failed_step == DurableStep::folder_sync)
        throw SystemFailure("无法将文件夹写入磁盘（文件已改名为新名称）", file.name_, failure);
    throw SystemFailure("无法重命名文件", temporary, failure);
}

bool Workspace::is_file_or_folder(std::string_view name) const {
    return name.find('\0') == std::string_view::npos &&
           genestitch::is_file_or_folder(path_of(name));
}

bool Workspace::is_folder(std::string_view name) const {
    return name.find('\0') == std::string_view::npos && genestitch::is_folder(path_of(name));
}

// Any failure to get the size counts as absent. Unlike the two checks above, a name with a NUL
// throws.
bool Workspace::exists(std::string_view name) const {
    std::error_code absent;
    return size_of_entry(path_of(name), absent).has_value();
}

void Workspace::remove(std::string_view name) const {
    std::error_code failure;
    if (!remove_file(path_of(name), failure))
        throw SystemFailure("无法删除文件", std::string(name), failure);
}

void Workspace::rename(std::string_view from, std::string_view to) const {
    std::error_code failure;
    if (!rename_file(path_of(from), path_of(to), failure))
        throw SystemFailure("无法重命名文件", std::string(from), failure);
}

void Workspace::make_folder_afresh(std::string_view name) const {
    std::error_code failure;
    // Removal comes first, so if making the folder then fails, the old entry is already gone.
    if (!remove_entry(path_of(name), failure))
        throw SystemFailure("无法删除", std::string(name), failure);
    if (!make_folder(path_of(name), failure))
        throw SystemFailure("无法创建文件夹", std::string(name), failure);
}

std::optional<FolderLock> Workspace::lock(std::string_view name) const {
    std::optional<FolderLock> lock;
    std::error_code failure;
    // Only a failed outcome throws. Otherwise the optional is returned as take left it, and the
    // caller must check that it holds a lock.
    if (FolderLock::take(path_of(name), lock, failure) == FolderLock::Outcome::failed)
        throw SystemFailure("无法写入文件", std::string(name), failure);
    return lock;
}

}  // namespace genestitch
