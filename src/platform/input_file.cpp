/*
 * Reads an input from its start to its end through one owned descriptor, and lets a caller look at
 * the first bytes before consuming them. Bytes looked at wait in `peeked_` and are handed out
 * before the file is read further, so peek and read can be mixed without losing or repeating data.
 * Both get new bytes through read_from_file, which counts them and throws on failure.
 */
#include "platform/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/system_error.hpp"

namespace genestitch {

std::optional<InputFile> InputFile::open(const std::filesystem::path& path, std::string name) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Folders are refused but pipes and devices are not, so the size stored below need not be the
    // number of bytes that will come.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return InputFile(fd, std::move(name), static_cast<std::uint64_t>(info.st_size));
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      peeked_(std::move(other.peeked_)),
      size_(other.size_),
      bytes_read_(other.bytes_read_) {
    // The moved-from object no longer owns the descriptor, so its destructor does not close it.
    other.fd_ = -1;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string_view InputFile::peek(std::size_t size) {
    // Asks for no more than is lacking: peek(100) on an empty buffer requests 64 bytes, then 36 if
    // all of those came. The result is shorter than `size` only at the end of the input, and the
    // view holds until the next call that changes `peeked_`.
    while (peeked_.size() < size) {
        char bytes[64];
        const std::size_t n = read_from_file(bytes, std::min(sizeof bytes, size - peeked_.size()));
        if (n == 0) break;
        peeked_.append(bytes, n);
    }
    return std::string_view(peeked_).substr(0, size);
}

std::size_t InputFile::read(char* into, std::size_t size) {
    if (peeked_.empty()) return read_from_file(into, size);
    // Gives out buffered bytes alone: after peek(4), a read of 100 returns 4 and the next one goes
    // to the file. A short count is therefore not the end; 0 is.
    const std::size_t n = std::min(size, peeked_.size());
    std::memcpy(into, peeked_.data(), n);
    peeked_.erase(0, n);
    return n;
}

std::size_t InputFile::read_from_file(char* into, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, into, size);
        if (n >= 0) {
            // Counted as they leave the file, so bytes that were peeked but not yet read are
            // included, and are not counted again later.
            bytes_read_ += static_cast<std::uint64_t>(n);
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) throw system_error("无法读取文件", name_);
    }
}

}  // namespace genestitch
