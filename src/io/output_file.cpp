/*
 * Collects text in memory and hands it to the system in large pieces. write() ends in append(),
 * which calls flush_buffer() when the next text would not fit, and sends a text of the buffer's
 * size or more straight to write_through(). An fd_ below zero marks an object that owns no open
 * file, and a set failed_ turns later writes into no-ops.
 */
#include "io/output_file.hpp"

#include <stdexcept>

#include "platform/file_system.hpp"
#include "platform/system_error.hpp"

namespace genestitch {

OutputFile OutputFile::create(const std::filesystem::path& path) {
    return create(path, utf8_of(path.filename()));
}

OutputFile OutputFile::create(const std::filesystem::path& path, std::string name) {
    std::error_code failure;
    const FileHandle fd = open_for_writing(path, failure);
    if (fd < 0) throw SystemFailure("无法写入文件", name, failure);
    return OutputFile(fd, std::move(name));
}

OutputFile OutputFile::create_afresh(const std::filesystem::path& path) {
    std::string name = utf8_of(path.filename());
    std::error_code failure;
    // The qualified name reaches the free function, which the static member of the same name would
    // otherwise hide.
    const FileHandle fd = genestitch::create_afresh(path, failure);
    if (fd < 0) throw SystemFailure("无法写入文件", name, failure);
    return OutputFile(fd, std::move(name));
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      buffer_(std::move(other.buffer_)),
      failed_(other.failed_) {
    // The source must give up the descriptor, or its destructor would close the file this object
    // still writes to.
    other.fd_ = -1;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is finished first. A failed flush is swallowed because the operator
        // is noexcept, so call close() beforehand where that failure matters.
        if (fd_ >= 0) {
            try {
                flush_buffer();
            } catch (...) {
            }
            close_quietly(fd_);
        }
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        buffer_ = std::move(other.buffer_);
        failed_ = other.failed_;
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
    close_quietly(fd_);
}

void OutputFile::write_through(std::string_view text) {
    if (failed_) return;
    if (fd_ < 0) throw std::runtime_error("文件已关闭：" + name_);
    while (!text.empty()) {
        std::error_code failure;
        const long long n = write_some(fd_, text.data(), text.size(), failure);
        if (n < 0) fail("无法写入文件", failure);
        // One call may take only part of the text; the loop sends the rest.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void OutputFile::fail(const char* what, std::error_code reason) {
    // Emptying buffer_ below invalidates the view that write_through() holds when called from
    // flush_buffer(), so this must leave by throwing.
    const SystemFailure failure(what, name_, reason);
    failed_ = true;
    buffer_.clear();
    buffer_.shrink_to_fit();
    throw failure;
}

void OutputFile::append_with_line_ends(std::string_view text) {
    for (std::size_t line_end; (line_end = text.find('\n')) != std::string_view::npos;) {
        append(text.substr(0, line_end));
        append(kTextLineEnd);
        text.remove_prefix(line_end + 1);
    }
    append(text);
}

void OutputFile::flush_buffer() {
    if (buffer_.empty()) return;
    write_through(buffer_);
    buffer_.clear();
}

void OutputFile::sync() {
    flush_buffer();
    if (failed_) return;
    if (fd_ < 0) throw std::runtime_error("文件已关闭：" + name_);
    std::error_code failure;
    if (!sync_file(fd_, failure)) fail("无法写入文件", failure);
}

void OutputFile::close() {
    if (fd_ < 0) return;
    try {
        flush_buffer();
    } catch (...) {
        close_quietly(fd_);
        fd_ = -1;
        throw;
    }
    const int fd = fd_;
    // Cleared before the file is closed, so that a throw from fail() leaves the destructor nothing
    // to close again.
    fd_ = -1;
    // A failure already reported is not reported again; a late one (NFS reports ENOSPC here) is.
    std::error_code failure;
    if (!close_file(fd, failure) && !failed_) fail("无法关闭文件", failure);
}

}  // namespace genestitch
