#include "io/spill_file.hpp"

#include <stdexcept>

#include "platform/system_error.hpp"

namespace genestitch {

SpillFile::SpillFile(const Workspace& files, std::string name)
    : files_(files), name_(std::move(name)), out_(files.create_afresh(name_)) {
    FileStamp stamp;
    std::error_code failure;
    const auto in = open_for_reading(files_.path_of(name_), stamp, failure);
    if (!in) throw SystemFailure("无法读取文件", name_, failure);
    in_ = *in;
}

SpillFile::~SpillFile() {
    close_quietly(in_);
    try {
        out_.close();
    } catch (...) {
        // Its content is of no use any more: only its removal matters.
    }
    try {
        files_.remove(name_);
    } catch (...) {
        // Left behind, it is removed at the next run's start as a .tmp of ours.
    }
}

std::uint64_t SpillFile::append(std::string_view bytes) {
    const std::uint64_t at = size_;
    out_.write_bytes(bytes);
    size_ += bytes.size();
    flushed_ = bytes.empty() && flushed_;
    return at;
}

void SpillFile::read(std::uint64_t offset, char* into, std::size_t size) {
    if (!flushed_) {
        out_.flush();
        flushed_ = true;
    }
    while (size > 0) {
        std::error_code failure;
        const long long n = read_some_at(in_, offset, into, size, failure);
        if (n < 0) throw SystemFailure("无法读取文件", name_, failure);
        if (n == 0) throw std::runtime_error("临时文件比写入的短：" + name_);
        offset += static_cast<std::uint64_t>(n);
        into += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace genestitch
