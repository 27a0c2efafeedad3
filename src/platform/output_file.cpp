/*
 * Writes a file through a descriptor with a text buffer in front of it. Buffered text leaves
 * through flush_buffer and write_through, and closing, destruction and move assignment each flush
 * before the descriptor goes. An fd_ of -1 marks an object that owns no file.
 */
#include "platform/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/system_error.hpp"

namespace genestitch {

OutputFile OutputFile::create(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw system_error("无法写入文件", path.filename().string());
    return OutputFile(fd, path.filename().string());
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), buffer_(std::move(other.buffer_)) {
    // Without this both objects would close the same descriptor.
    other.fd_ = -1;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            // Nothing may escape a noexcept function, so a failed flush is dropped here.
            try {
                flush_buffer();
            } catch (...) {
            }
            ::close(fd_);
        }
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        buffer_ = std::move(other.buffer_);
        other.fd_ = -1;
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (fd_ < 0) return;
    try {
        flush_buffer();
    } catch (...) {
        // A destructor cannot report it; close() is where write failures surface.
    }
    ::close(fd_);
}

void OutputFile::write_through(std::string_view text) {
    if (fd_ < 0) throw std::runtime_error("文件已关闭：" + name_);
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw system_error("无法写入文件", name_);
        }
        // write may take less than it was offered: 4 of 10 bytes taken leave 6 for the next turn.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void OutputFile::flush_buffer() {
    if (buffer_.empty()) return;
    write_through(buffer_);
    buffer_.clear();
}

void OutputFile::close() {
    if (fd_ < 0) return;
    flush_buffer();
    const int fd = fd_;
    // Given up before the system call, so that the destructor does not close the number again when
    // this throws.
    fd_ = -1;
    if (::close(fd) != 0) throw system_error("无法关闭文件", name_);
}

}  // namespace genestitch
