#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"

namespace genestitch {

// A text file written through a large buffer. The first write failure throws, naming the file and
// the system's reason; after it the file takes no more text and fails no more (a full disk must be
// reported once, not again at every later flush). Each LF of the text is written as the system's
// line end.
class OutputFile {
  public:
    static OutputFile create(const std::filesystem::path& path);  // empties an existing file
    // The same, known in messages by `name`.
    static OutputFile create(const std::filesystem::path& path, std::string name);
    // A new file where nothing of that name may stay, not even to be emptied (a temporary file).
    static OutputFile create_afresh(const std::filesystem::path& path);
    // Takes over a file already open for writing (a device, a test's full disk).
    static OutputFile adopt(FileHandle fd, std::string name) {
        return OutputFile(fd, std::move(name));
    }
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile();
    void write(std::string_view text) {
        if constexpr (kTextLineEnd == "\n")
            append(text);
        else
            append_with_line_ends(text);
    }
    void line(std::string_view text) {
        write(text);
        write("\n");
    }
    // Bytes as they are, whatever the system's line end: binary formats.
    void write_bytes(std::string_view bytes) { append(bytes); }
    void flush() { flush_buffer(); }
    // Flushes, and puts the file's content on the disk.
    void sync();
    void close();
    bool is_open() const { return fd_ >= 0; }
    bool has_failed() const { return failed_; }

  private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;
    OutputFile(FileHandle fd, std::string name) : fd_(fd), name_(std::move(name)) {
        buffer_.reserve(kBufferSize);
    }
    void append(std::string_view text) {
        if (failed_) return;
        if (buffer_.size() + text.size() > kBufferSize) flush_buffer();
        if (text.size() >= kBufferSize)
            write_through(text);
        else
            buffer_.append(text);
    }
    void append_with_line_ends(std::string_view text);
    void flush_buffer();
    void write_through(std::string_view text);
    [[noreturn]] void fail(const char* what, std::error_code reason);
    FileHandle fd_;
    std::string name_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace genestitch
