#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace genestitch {

// A file opened for reading with large unbuffered reads; directories do not open.
class InputFile {
  public:
    static std::optional<InputFile> open(const std::filesystem::path& path);
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&&) = delete;
    ~InputFile();
    // Reads up to `size` bytes into `into`; 0 at the end. Throws on a read error.
    std::size_t read(char* into, std::size_t size);

  private:
    explicit InputFile(int fd) : fd_(fd) {}
    int fd_;
};

// Splits a file into lines at LF, CR LF and lone CR, checking that each line is valid UTF-8.
class LineReader {
  public:
    enum class Result { line, end, bad_encoding };

    explicit LineReader(InputFile file, std::size_t chunk_size = 1 << 22);
    // On Result::line, `line` holds the line without its end and stays valid until the next call.
    Result next(std::string_view& line);
    // Whether the last line delivered ended with a line end (the last line of a file need not).
    bool last_line_terminated() const { return terminated_; }

  private:
    bool fill();
    const char* find_line_end();
    bool validate_ahead(std::size_t line_end);

    InputFile file_;
    std::size_t chunk_size_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;        // first unread byte
    std::size_t end_ = 0;          // end of data in the buffer
    std::size_t scanned_ = 0;      // bytes before this hold no line end
    std::size_t no_cr_before_ = 0;  // no CR lies between scanned_ and this offset
    std::size_t validated_ = 0;    // bytes before this are known to be valid UTF-8
    std::size_t suspect_end_ = 0;  // a bad byte lies before this: check line by line
    bool eof_ = false;
    bool pending_cr_ = false;  // a CR ended the last line; skip a following LF
    bool terminated_ = false;
};

// A text file written through a large buffer; every failure throws.
class OutputFile {
  public:
    static OutputFile create(const std::filesystem::path& path);  // empties an existing file
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile();
    void write(std::string_view text) {
        if (buffer_.size() + text.size() > kBufferSize) flush_buffer();
        if (text.size() >= kBufferSize)
            write_through(text);
        else
            buffer_.append(text);
    }
    void line(std::string_view text) {
        write(text);
        write("\n");
    }
    void flush() { flush_buffer(); }
    void close();
    bool is_open() const { return fd_ >= 0; }

  private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;
    OutputFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
        buffer_.reserve(kBufferSize);
    }
    void flush_buffer();
    void write_through(std::string_view text);
    int fd_;
    std::string name_;
    std::string buffer_;
};

// The working folder: every file the run reads or writes is named relative to it.
class Workspace {
  public:
    explicit Workspace(std::filesystem::path dir) : dir_(std::move(dir)) {}
    virtual ~Workspace() = default;
    // Entry names (files and folders) in the platform's listing order.
    virtual std::vector<std::string> list_names() const;
    std::uint64_t size_of(std::string_view name) const;  // throws when it cannot be read
    std::filesystem::path path_of(std::string_view name) const;
    std::optional<InputFile> open_input(std::string_view name) const;
    OutputFile create(std::string_view name) const;
    bool exists(std::string_view name) const;
    void remove(std::string_view name) const;
    void rename(std::string_view from, std::string_view to) const;
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

}  // namespace genestitch
