#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/byte_source.hpp"

namespace genestitch {

// Splits an input into lines at LF, CR LF and lone CR, checking that each line is valid UTF-8.
class LineReader {
  public:
    // bad_encoding: the text stops being UTF-8; damaged: compressed input breaks off. Either
    // comes after every line before it.
    enum class Result { line, end, bad_encoding, damaged };

    explicit LineReader(std::unique_ptr<ByteSource> source, std::size_t chunk_size = 1 << 21);
    // On Result::line, `line` holds the line without its end and stays valid until the next call.
    Result next(std::string_view& line);
    // Whether the last line delivered ended with a line end (the last line of a file need not).
    bool last_line_terminated() const { return terminated_; }
    const std::string& name() const { return source_->name(); }
    const ByteSource& source() const { return *source_; }

  private:
    bool fill();
    void grow();
    const char* find_line_end();
    bool validate_ahead(std::size_t line_end);

    std::unique_ptr<ByteSource> source_;
    std::size_t chunk_size_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;  // never cleared: only bytes read are looked at
    std::size_t begin_ = 0;           // first unread byte
    std::size_t end_ = 0;             // end of data in the buffer
    std::size_t scanned_ = 0;         // bytes before this hold no line end
    std::size_t no_cr_before_ = 0;    // no CR lies between scanned_ and this offset
    std::size_t validated_ = 0;       // bytes before this are known to be valid UTF-8
    std::size_t suspect_end_ = 0;     // a bad byte lies before this: check line by line
    bool eof_ = false;
    bool damaged_ = false;     // the source broke off where eof_ was set
    bool pending_cr_ = false;  // a CR ended the last line; skip a following LF
    bool terminated_ = false;
};

}  // namespace genestitch
