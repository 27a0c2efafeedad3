/*
 * Wraps POSIX file calls for reading input as checked lines, writing output through a buffer and
 * naming files relative to the working folder. Workspace turns a name into a path and hands back
 * an InputFile or OutputFile that owns its descriptor. LineReader takes over an InputFile and
 * alternates between finding a line end and refilling; its offsets index one buffer and have to
 * shift together. Call close() on an output file whose write errors matter, since the destructor
 * drops them.
 */
#include "run/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "run/utf8.hpp"

namespace genestitch {

namespace {
// Reads errno, so call it right after the failed system call, before another can overwrite it.
std::runtime_error file_error(const std::string& what, const std::string& name) {
    return std::runtime_error(what + "：" + name + "（" + std::strerror(errno) + "）");
}
}  // namespace

std::optional<InputFile> InputFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // A folder opens with O_RDONLY without error, so the type has to be checked on the descriptor.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return InputFile(fd);
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::read(char* into, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, into, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        // A signal can interrupt a read before data arrives; that is retried, not reported.
        if (errno != EINTR) throw file_error("无法读取文件", "");
    }
}

// The buffer starts small, so that small files cost little, and doubles up to the chunk size.
LineReader::LineReader(InputFile file, std::size_t chunk_size)
    : file_(std::move(file)),
      chunk_size_(chunk_size),
      buffer_(std::min<std::size_t>(chunk_size, 1 << 16)) {}

bool LineReader::fill() {
    if (eof_) return false;
    // Moves unread bytes to the front to free space, which invalidates line views handed out
    // earlier. The last three offsets can lag behind begin_, so their subtraction is capped to
    // keep them from wrapping below zero.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        no_cr_before_ -= std::min(no_cr_before_, begin_);
        validated_ -= std::min(validated_, begin_);
        suspect_end_ -= std::min(suspect_end_, begin_);
        begin_ = 0;
    }
    // Doubles while below the chunk size, and later when an unfinished line leaves under half a
    // chunk free: 3 MiB held in a 4 MiB buffer leaves 1 MiB, so it grows to 8 MiB. With no room at
    // all, a zero-length read would look like the end of the file.
    if (buffer_.size() < chunk_size_ || buffer_.size() - end_ < chunk_size_ / 2 ||
        end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    const std::size_t n = file_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (n == 0) eof_ = true;
    end_ += n;
    return n > 0;
}

const char* LineReader::find_line_end() {
    const char* data = buffer_.data();
    const char* from = data + scanned_;
    const std::size_t avail = end_ - scanned_;
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', avail));
    const char* stop = lf;
    // Most files hold no CR at all: search for one only past the stretch known to hold none.
    if (!lf || static_cast<std::size_t>(lf - data) > no_cr_before_) {
        // With "a\nb\rc\n", the first call notes the CR at offset 3 and stops at the LF at 1; the
        // next finds its LF at 5, beyond 3, so it searches again and stops at the CR.
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', avail));
        no_cr_before_ = cr ? static_cast<std::size_t>(cr - data) : end_;
        if (cr && (!lf || cr < lf)) stop = cr;
    }
    // Without a line end, the next search resumes at end_, so a long line is not rescanned after
    // each refill.
    scanned_ = stop ? static_cast<std::size_t>(stop - data) : end_;
    return stop;
}

// Checks the whole run of complete lines in the buffer at once; only when that run holds a bad
// byte are the lines checked one by one, so that the lines before it are still delivered.
bool LineReader::validate_ahead(std::size_t line_end) {
    std::size_t run_end = line_end;
    // Leaves out the unfinished line at the buffer's end, whose last character may be cut by the
    // read boundary.
    for (std::size_t i = end_; i > line_end; --i)
        if (buffer_[i - 1] == '\n' || buffer_[i - 1] == '\r') {
            run_end = i - 1;
            break;
        }
    const std::size_t from = std::max(validated_, begin_);
    if (run_end > suspect_end_) {
        if (utf8::is_valid(std::string_view(buffer_.data() + from, run_end - from))) {
            validated_ = run_end;
            return true;
        }
        suspect_end_ = run_end;  // up to here, line by line
    }
    if (!utf8::is_valid(std::string_view(buffer_.data() + from, line_end - from))) return false;
    validated_ = line_end;
    return true;
}

LineReader::Result LineReader::next(std::string_view& line) {
    for (;;) {
        if (pending_cr_) {
            // A CR may be the last byte read so far, so more is fetched before deciding whether an
            // LF belongs to it; otherwise a CR LF split across reads would give an extra empty
            // line.
            if (begin_ == end_ && fill()) continue;
            if (begin_ < end_ && buffer_[begin_] == '\n') ++begin_;
            pending_cr_ = false;
            scanned_ = begin_;
        }
        const char* stop = find_line_end();
        if (!stop && !eof_) {
            fill();
            continue;
        }
        // At the end of the file leftover bytes form a last line, while a file ending in a line
        // end gives no extra empty one.
        if (!stop && begin_ == end_) return Result::end;
        const char* start = buffer_.data() + begin_;
        const std::size_t length = stop ? static_cast<std::size_t>(stop - start) : end_ - begin_;
        line = std::string_view(start, length);
        // On failure begin_ stays put, so another call reports the same line again.
        if (begin_ + length > validated_ && !validate_ahead(begin_ + length))
            return Result::bad_encoding;
        terminated_ = stop != nullptr;
        begin_ += length + (stop ? 1 : 0);
        scanned_ = begin_;
        pending_cr_ = stop && *stop == '\r';
        return Result::line;
    }
}

OutputFile OutputFile::create(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw file_error("无法写入文件", path.filename().string());
    return OutputFile(fd, path.filename().string());
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), buffer_(std::move(other.buffer_)) {
    other.fd_ = -1;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // The file being replaced is flushed and closed first; its write errors are lost, so call
        // close() beforehand when they matter.
        if (fd_ >= 0) {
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
            throw file_error("无法写入文件", name_);
        }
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
    // Cleared before closing, so that if ::close fails the destructor does not close a number that
    // may already belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) throw file_error("无法关闭文件", name_);
}

std::vector<std::string> Workspace::list_names() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(dir_.c_str());
    if (!dir) throw file_error("无法列出文件夹", dir_.string());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::uint64_t Workspace::size_of(std::string_view name) const {
    struct stat info {};
    if (::stat(path_of(name).c_str(), &info) != 0)
        throw file_error("无法读取文件大小", std::string(name));
    return static_cast<std::uint64_t>(info.st_size);
}

// The system would read a name only up to a NUL, so such a name must never reach it.
std::filesystem::path Workspace::path_of(std::string_view name) const {
    if (name.find('\0') != std::string_view::npos)
        throw std::invalid_argument("文件名含有空字符，无法使用");
    const std::filesystem::path path{std::string(name)};
    return path.is_absolute() ? path : dir_ / path;
}

std::optional<InputFile> Workspace::open_input(std::string_view name) const {
    // Refused here without path_of's exception, so a mistyped name counts as a file that does not
    // open.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    return InputFile::open(path_of(name));
}

OutputFile Workspace::create(std::string_view name) const {
    return OutputFile::create(path_of(name));
}

bool Workspace::exists(std::string_view name) const {
    struct stat info {};
    return ::stat(path_of(name).c_str(), &info) == 0;
}

void Workspace::remove(std::string_view name) const {
    if (::unlink(path_of(name).c_str()) != 0) throw file_error("无法删除文件", std::string(name));
}

// An existing target file is replaced without notice.
void Workspace::rename(std::string_view from, std::string_view to) const {
    if (::rename(path_of(from).c_str(), path_of(to).c_str()) != 0)
        throw file_error("无法重命名文件", std::string(from));
}

}  // namespace genestitch
