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
      buffer_(static_cast<char*>(std::malloc(capacity_)), &std::free),
      lent_(source_->lends_blocks()),
      data_(buffer_.get()) {
    if (!buffer_) throw std::bad_alloc();
}

// Only the bytes read are ever looked at: a new block is not cleared. The buffer never grows
// much past the longest line taken, so an endless line stops near the limit.
void LineReader::grow() {
    const std::size_t most = std::max(chunk_size_, max_line_) + chunk_size_;
    const std::size_t bigger = std::min(capacity_ * 2, most);
    if (bigger > capacity_) reserve(bigger);
}

void LineReader::reserve(std::size_t size) {
    if (size <= capacity_) return;
    const bool in_buffer = data_ == buffer_.get();
    char* moved = static_cast<char*>(std::realloc(buffer_.get(), size));
    if (!moved) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(moved);
    capacity_ = size;
    if (in_buffer) data_ = moved;
}

// The unread bytes now lie at [begin, end) of `data`; what is known of them moves along.
void LineReader::move_window(char* data, std::size_t begin, std::size_t end) {
    const auto moved = [&](std::size_t offset) {
        return offset > begin_ ? offset - begin_ + begin : begin;
    };
    scanned_ = moved(scanned_);
    no_cr_before_ = moved(no_cr_before_);
    validated_ = moved(validated_);
    suspect_end_ = moved(suspect_end_);
    data_ = data;
    begin_ = begin;
    end_ = end;
}

// The next block becomes the window, the unfinished line copied into the room before its data.
// A line longer than that room gathers in the reader's own buffer instead, block after block.
bool LineReader::take_next_block() {
    ByteSource::Block next;
    try {
        next = source_->take_block();
    } catch (const DamagedInput&) {
        damaged_ = true;  // the lines before it are still delivered
    }
    if (next.size == 0) {
        eof_ = true;
        return false;
    }
    const std::size_t unread = end_ - begin_;
    ByteSource::Block done = std::move(block_);
    if (unread <= ByteSource::kBlockRoom) {
        char* const data = next.bytes.get();
        const std::size_t begin = ByteSource::kBlockRoom - unread;
        std::memcpy(data + begin, data_ + begin_, unread);
        move_window(data, begin, ByteSource::kBlockRoom + next.size);
        block_ = std::move(next);
    } else {
        reserve(unread + next.size);  // keeps the unread bytes if they lie in the buffer
        std::memmove(buffer_.get(), data_ + begin_, unread);
        move_window(buffer_.get(), 0, unread);
        std::memcpy(buffer_.get() + end_, next.data(), next.size);
        end_ += next.size;
        source_->give_back(std::move(next));
    }
    source_->give_back(std::move(done));
    return true;
}

void LineReader::line_too_long() const {
    throw LineTooLong("文件\"" + name() + "\"第" + std::to_string(lines_ + 1) + "行长于" +
                      std::to_string(max_line_) +
                      "字节的上限，无法读取（文件损坏，或不是文本文件）");
}

bool LineReader::fill() {
    if (eof_) return false;
    if (lent_) return take_next_block();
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
    const char* data = data_;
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
        if (data_[i - 1] == '\n' || data_[i - 1] == '\r') {
            run_end = i - 1;
            break;
        }
    const std::size_t from = std::max(validated_, begin_);
    if (run_end > suspect_end_) {
        if (utf8::is_valid(std::string_view(data_ + from, run_end - from))) {
            validated_ = run_end;
            return true;
        }
        suspect_end_ = run_end;  // up to here, line by line
    }
    if (!utf8::is_valid(std::string_view(data_ + from, line_end - from))) return false;
    validated_ = line_end;
    return true;
}

LineReader::Result LineReader::next(std::string_view& line) {
    for (;;) {
        if (pending_cr_) {
            if (begin_ == end_ && fill()) continue;
            if (begin_ < end_ && data_[begin_] == '\n') ++begin_;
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
        const char* start = data_ + begin_;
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
