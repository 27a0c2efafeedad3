#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/console.hpp"

namespace genestitch {

namespace {

// Standard output written in blocks: a deep run prints hundreds of megabytes, and the stream's own
// buffer makes a system call of every four kilobytes, or on a terminal of every line (a 3,000-fold
// run took three times as long in a terminal as with its output in a file). On a terminal what
// waits in the block also goes out every 100 ms, so that messages still appear at once; every
// prompt and the end flush it.
class BlockConsole : public Console {
  public:
    explicit BlockConsole(bool on_terminal) {
        buffer_.reserve(kBlock);
        if (on_terminal)
            flusher_ = std::jthread([this](std::stop_token stop) { flush_now_and_then(stop); });
    }
    ~BlockConsole() override {
        if (flusher_.joinable()) {
            flusher_.request_stop();
            flusher_.join();
        }
        flush();
    }
    BlockConsole(const BlockConsole&) = delete;
    BlockConsole& operator=(const BlockConsole&) = delete;

    void write(std::string_view text) override {
        const std::lock_guard lock(mutex_);
        if (buffer_.size() + text.size() > kBlock) write_out();
        if (text.size() >= kBlock)
            write_all(text);
        else
            buffer_.append(text);
    }
    void flush() override {
        const std::lock_guard lock(mutex_);
        write_out();
    }
    std::optional<std::string> read_line() override {
        flush();
        return read_answer(std::cin);
    }

  private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    static constexpr std::chrono::milliseconds kTerminalDelay{100};

    void flush_now_and_then(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        while (!stop.stop_requested()) {
            stopped_.wait_for(lock, stop, kTerminalDelay, [] { return false; });
            write_out();
        }
    }
    void write_out() {  // with the lock held
        write_all(buffer_);
        buffer_.clear();
    }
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
    std::mutex mutex_;
    std::condition_variable_any stopped_;
    std::string buffer_;
    std::jthread flusher_;  // last, so that it stops before what it uses goes
};

}  // namespace

std::unique_ptr<Console> open_system_console() {
    return std::make_unique<BlockConsole>(::isatty(STDOUT_FILENO) != 0);
}

void wait_before_window_closes(Console&) {}

}  // namespace genestitch
