#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "io/byte_source.hpp"

namespace genestitch {

// A line longer than the reader takes.
struct LineTooLong : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Splits an input into lines at LF, CR LF and lone CR, checking that each line is valid UTF-8.
class LineReader {
  public:
    // bad_encoding: the text stops being UTF-8; damaged: compressed input breaks off. Either
    // comes after every line before it.
    enum class Result { line, end, bad_encoding, damaged };

    // The longest line read: one endless line (a link to /dev/zero, a gzip bomb) would otherwise
    // take all memory. A longer line throws LineTooLong, naming the file and the line.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 30;

    explicit LineReader(std::unique_ptr<ByteSource> source, std::size_t chunk_size = 1 << 21,
                        std::size_t max_line_bytes = kMaxLineBytes);
    // On Result::line, `line` holds the line without its end and stays valid until the next call.
    Result next(std::string_view& line);
    // Whether the last line delivered ended with a line end (the last line of a file need not).
    bool last_line_terminated() const { return terminated_; }
    const std::string& name() const { return source_->name(); }
    const ByteSource& source() const { return *source_; }

  private:
    bool fill();
    bool take_next_block();
    void move_window(char* data, std::size_t begin, std::size_t end);
    void grow();
    void reserve(std::size_t size);
    [[noreturn]] void line_too_long() const;
    const char* find_line_end();
    bool validate_ahead(std::size_t line_end);

    std::unique_ptr<ByteSource> source_;
    std::size_t chunk_size_;
    std::size_t max_line_;
    std::size_t capacity_;
    // Never cleared (only bytes read are looked at); malloc'd, so that a long line's growth can
    // move pages instead of copying them.
    std::unique_ptr<char[], decltype(&std::free)> buffer_;
    // From a source that lends its blocks, the one read in place; otherwise empty.
    const bool lent_ = false;
    ByteSource::Block block_;
    char* data_;                    // what the offsets below count from: buffer_ or block_'s
    std::uint64_t lines_ = 0;       // delivered so far
    std::size_t begin_ = 0;         // first unread byte
    std::size_t end_ = 0;           // end of data in the buffer
    std::size_t scanned_ = 0;       // bytes before this hold no line end
    std::size_t no_cr_before_ = 0;  // no CR lies between scanned_ and this offset
    std::size_t validated_ = 0;     // bytes before this are known to be valid UTF-8
    std::size_t suspect_end_ = 0;   // a bad byte lies before this: check line by line
    bool eof_ = false;
    bool damaged_ = false;     // the source broke off where eof_ was set
    bool pending_cr_ = false;  // a CR ended the last line; skip a following LF
    bool terminated_ = false;
};

}  // namespace genestitch
