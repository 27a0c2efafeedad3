#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/byte_source.hpp"

namespace genestitch {

// A file opened for reading with large unbuffered reads; directories do not open.
class InputFile : public ByteSource {
  public:
    // `name` is how messages call the file.
    static std::optional<InputFile> open(const std::filesystem::path& path, std::string name);
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&&) = delete;
    ~InputFile() override;
    std::size_t read(char* into, std::size_t size) override;
    // The first bytes, fewer at the end of the file; `read` still starts with them.
    std::string_view peek(std::size_t size);
    const std::string& name() const override { return name_; }
    std::uint64_t bytes_read() const override { return bytes_read_; }
    std::uint64_t size() const override { return stamp_.size; }
    std::optional<FileStamp> stamp() const override { return stamp_; }

  private:
    InputFile(int fd, std::string name, FileStamp stamp)
        : fd_(fd), name_(std::move(name)), stamp_(stamp) {}
    std::size_t read_from_file(char* into, std::size_t size);
    int fd_;
    std::string name_;
    std::string peeked_;
    FileStamp stamp_;
    std::uint64_t bytes_read_ = 0;
};

}  // namespace genestitch
