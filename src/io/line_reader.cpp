#include "io/line_reader.hpp"

#include <algorithm>
#include <cstring>

#include "text/utf8.hpp"

namespace genestitch {

// The buffer starts small, so that small files cost little, and doubles up to the chunk size.
LineReader::LineReader(std::unique_ptr<ByteSource> source, std::size_t chunk_size,
                       std::size_t max_line_bytes)
    : source_(std::move(source)),
      chunk_size_(chunk_size),
      max_line_(max_line_bytes),
      capacity_(std::clamp<std::size_t>(chunk_size, 16, 1 << 16)),
      buffer_(static_cast<char*>(std::malloc(capacity_)), &std::free) {
    if (!buffer_) throw std::bad_alloc();
}

// Only the bytes read are ever looked at: a new block is not cleared. The buffer never grows
// much past the longest line taken, so an endless line stops near the limit.
void LineReader::grow() {
    const std::size_t most = std::max(chunk_size_, max_line_) + chunk_size_;
    const std::size_t bigger = std::min(capacity_ * 2, most);
    if (bigger <= capacity_) return;
    char* moved = static_cast<char*>(std::realloc(buffer_.get(), bigger));
    if (!moved) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(moved);
    capacity_ = bigger;
}

void LineReader::line_too_long() const {
    throw LineTooLong("文件\"" + name() + "\"第" + std::to_string(lines_ + 1) + "行长于" +
                      std::to_string(max_line_) +
                      "字节的上限，无法读取（文件损坏，或不是文本文件）");
}

bool LineReader::fill() {
    if (eof_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        no_cr_before_ -= std::min(no_cr_before_, begin_);
        validated_ -= std::min(validated_, begin_);
        suspect_end_ -= std::min(suspect_end_, begin_);
        begin_ = 0;
    }
    if (capacity_ < chunk_size_ || capacity_ - end_ < chunk_size_ / 2 || end_ == capacity_) grow();
    std::size_t n = 0;
    try {
        n = source_->read(buffer_.get() + end_, capacity_ - end_);
    } catch (const DamagedInput&) {
        damaged_ = true;  // the lines before it are still delivered
    }
    if (n == 0) eof_ = true;
    end_ += n;
    return n > 0;
}

const char* LineReader::find_line_end() {
    const char* data = buffer_.get();
    const char* from = data + scanned_;
    const std::size_t avail = end_ - scanned_;
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', avail));
    const char* stop = lf;
    // Most files hold no CR at all: search for one only past the stretch known to hold none.
    if (!lf || static_cast<std::size_t>(lf - data) > no_cr_before_) {
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', avail));
        no_cr_before_ = cr ? static_cast<std::size_t>(cr - data) : end_;
        if (cr && (!lf || cr < lf)) stop = cr;
    }
    scanned_ = stop ? static_cast<std::size_t>(stop - data) : end_;
    return stop;
}

// Checks the whole run of complete lines in the buffer at once; only when that run holds a bad
// byte are the lines checked one by one, so that the lines before it are still delivered.
bool LineReader::validate_ahead(std::size_t line_end) {
    std::size_t run_end = line_end;
    for (std::size_t i = end_; i > line_end; --i)
        if (buffer_[i - 1] == '\n' || buffer_[i - 1] == '\r') {
            run_end = i - 1;
            break;
        }
    const std::size_t from = std::max(validated_, begin_);
    if (run_end > suspect_end_) {
        if (utf8::is_valid(std::string_view(buffer_.get() + from, run_end - from))) {
            validated_ = run_end;
            return true;
        }
        suspect_end_ = run_end;  // up to here, line by line
    }
    if (!utf8::is_valid(std::string_view(buffer_.get() + from, line_end - from))) return false;
    validated_ = line_end;
    return true;
}

LineReader::Result LineReader::next(std::string_view& line) {
    for (;;) {
        if (pending_cr_) {
            if (begin_ == end_ && fill()) continue;
            if (begin_ < end_ && buffer_[begin_] == '\n') ++begin_;
            pending_cr_ = false;
            scanned_ = begin_;
        }
        const char* stop = find_line_end();
        if (!stop && !eof_) {
            if (end_ - begin_ > max_line_) line_too_long();
            fill();
            continue;
        }
        if (!stop && damaged_) return Result::damaged;
        if (!stop && begin_ == end_) return Result::end;
        const char* start = buffer_.get() + begin_;
        const std::size_t length = stop ? static_cast<std::size_t>(stop - start) : end_ - begin_;
        if (length > max_line_) line_too_long();
        line = std::string_view(start, length);
        ++lines_;
        if (begin_ + length > validated_ && !validate_ahead(begin_ + length))
            return Result::bad_encoding;
        terminated_ = stop != nullptr;
        begin_ += length + (stop ? 1 : 0);
        scanned_ = begin_;
        pending_cr_ = stop && *stop == '\r';
        return Result::line;
    }
}

}  // namespace genestitch
