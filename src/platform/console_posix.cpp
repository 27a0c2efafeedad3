#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "platform/console.hpp"

namespace genestitch {

namespace {

// Standard output that is a file or a pipe, written in blocks: a deep run prints hundreds of
// megabytes, and the stream's own buffer would make a system call of every four kilobytes.
class BlockConsole : public Console {
  public:
    BlockConsole() { buffer_.reserve(kBlock); }
    ~BlockConsole() override { flush(); }
    BlockConsole(const BlockConsole&) = delete;
    BlockConsole& operator=(const BlockConsole&) = delete;

    void write(std::string_view text) override {
        if (buffer_.size() + text.size() > kBlock) flush();
        if (text.size() >= kBlock)
            write_all(text);
        else
            buffer_.append(text);
    }
    void flush() override {
        write_all(buffer_);
        buffer_.clear();
    }
    std::optional<std::string> read_line() override {
        flush();
        return read_answer(std::cin);
    }

  private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    // Like the stream it replaces, it drops what cannot be written (a closed pipe, a full disk):
    // the console is not a result, and the run log has it all.
    static void write_all(std::string_view text) {
        while (!text.empty()) {
            const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    std::string buffer_;
};

}  // namespace

std::unique_ptr<Console> open_system_console() {
    // A terminal keeps the stream's line buffering, so that a watching user sees each line.
    if (::isatty(STDOUT_FILENO)) return std::make_unique<StreamConsole>(std::cin, std::cout);
    return std::make_unique<BlockConsole>();
}

void wait_before_window_closes(Console&) {}

}  // namespace genestitch
