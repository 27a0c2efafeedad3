/*
 * Reads a file through its descriptor, with a small store of bytes taken early: peek fills it, and
 * read empties it before going back to the file, so the stream keeps its order and no byte is
 * given twice.
 */
#include "io/input_file.hpp"

#include <algorithm>
#include <cstring>

#include "platform/file_system.hpp"
#include "platform/system_error.hpp"

namespace genestitch {

std::optional<InputFile> InputFile::open(const std::filesystem::path& path, std::string name) {
    FileStamp stamp;
    std::error_code failure;  // the caller says what it could not open
    const auto file = open_for_reading(path, stamp, failure);
    if (!file) return std::nullopt;
    return InputFile(*file, std::move(name), stamp);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      peeked_(std::move(other.peeked_)),
      stamp_(other.stamp_),
      bytes_read_(other.bytes_read_) {
    // Keeps one owner for the descriptor; without this the moved-from object would close it under
    // the new one.
    other.fd_ = -1;
}

InputFile::~InputFile() {
    if (fd_ >= 0) close_quietly(fd_);
}

std::string_view InputFile::peek(std::size_t size) {
    while (peeked_.size() < size) {
        char bytes[64];
        const std::size_t n = read_from_file(bytes, std::min(sizeof bytes, size - peeked_.size()));
        if (n == 0) break;
        peeked_.append(bytes, n);
    }
    // Cut to size because an earlier, longer peek may have stored more. The view points into
    // peeked_, so the next read or peek can invalidate it.
    return std::string_view(peeked_).substr(0, size);
}

std::size_t InputFile::read(char* into, std::size_t size) {
    if (peeked_.empty()) return read_from_file(into, size);
    // Gives stored bytes only: after peek(2), a read of 1 MiB returns 2.
    const std::size_t n = std::min(size, peeked_.size());
    std::memcpy(into, peeked_.data(), n);
    peeked_.erase(0, n);
    return n;
}

std::size_t InputFile::read_from_file(char* into, std::size_t size) {
    std::error_code failure;
    const long long n = read_some(fd_, into, size, failure);
    if (n < 0) throw SystemFailure("无法读取文件", name_, failure);
    bytes_read_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
}

}  // namespace genestitch
