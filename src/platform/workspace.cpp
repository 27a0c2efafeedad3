/*
 * Lists, opens, creates, renames and deletes files by name. Each name given goes through path_of,
 * which puts a relative one under dir_ and leaves an absolute one alone. A name holding a NUL
 * makes path_of throw, while open_input tests for it beforehand and returns null.
 */
#include "platform/workspace.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/gzip_source.hpp"
#include "platform/system_error.hpp"

namespace genestitch {

// Names come in the order readdir yields them, unsorted, with subfolders and dot files among them.
std::vector<std::string> Workspace::list_names() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(dir_.c_str());
    if (!dir) throw system_error("无法列出文件夹", dir_.string());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::uint64_t Workspace::size_of(std::string_view name) const {
    struct stat info {};
    if (::stat(path_of(name).c_str(), &info) != 0)
        throw system_error("无法读取文件大小", std::string(name));
    return static_cast<std::uint64_t>(info.st_size);
}

// The system would read a name only up to a NUL, so such a name must never reach it.
std::filesystem::path Workspace::path_of(std::string_view name) const {
    if (name.find('\0') != std::string_view::npos)
        throw std::invalid_argument("文件名含有空字符，无法使用");
    const std::filesystem::path path{std::string(name)};
    return path.is_absolute() ? path : dir_ / path;
}

std::unique_ptr<ByteSource> Workspace::open_input(std::string_view name) const {
    if (name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
    auto file = InputFile::open(path_of(name), std::string(name));
    if (!file) return nullptr;
    auto input = std::make_unique<InputFile>(std::move(*file));
    // The content decides, not the name's ending: the first two bytes tell whether the input is
    // wrapped for decompression.
    const std::string_view head = input->peek(2);
    if (starts_gzip(head.data(), head.size())) return decompressed(std::move(input));
    return input;
}

OutputFile Workspace::create(std::string_view name) const {
    return OutputFile::create(path_of(name));
}

bool Workspace::exists(std::string_view name) const {
    struct stat info {};
    // Any failure of stat counts as absent, a link to a missing target included; a folder of that
    // name counts as present.
    return ::stat(path_of(name).c_str(), &info) == 0;
}

void Workspace::remove(std::string_view name) const {
    if (::unlink(path_of(name).c_str()) != 0) throw system_error("无法删除文件", std::string(name));
}

// A file already standing at the new name is replaced.
void Workspace::rename(std::string_view from, std::string_view to) const {
    if (::rename(path_of(from).c_str(), path_of(to).c_str()) != 0)
        throw system_error("无法重命名文件", std::string(from));
}

}  // namespace genestitch
