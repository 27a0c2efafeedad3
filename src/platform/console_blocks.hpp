#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace genestitch {

// Console text gathered into large blocks: a deep run prints hundreds of megabytes, and a
// terminal or a console window is slow with many small writes (a 3,000-fold run took three times
// as long on a terminal written line by line as into a file). The sink is given whole texts as
// they were written, never one cut in two, one call at a time; any thread may write.
//
// Into a file or a pipe (`Sending::in_place`) a block goes to the sink when the next text would
// not fit and on flush. On a terminal (`Sending::behind`) even whole blocks take long to show (a
// pseudo-terminal takes some 110 MB/s), so a thread of their own sends them while the run goes
// on, up to `behind_limit` bytes behind, and sends what waits at least every 100 ms, so that
// messages still appear at once though nothing flushes them. flush() returns once all is sent.
class ConsoleBlocks {
  public:
    using Sink = std::function<void(std::string_view)>;
    enum class Sending { in_place, behind };
    static constexpr std::chrono::milliseconds kDelay{100};
    // A 3,000-fold run prints 666 MB in two bursts of a second and a half each, and a terminal
    // should go on showing the first while the second pass reads: with 128 MB such a run took
    // 8.9 s on a pseudo-terminal, with 64 MB 9.3 s, and more was no faster. Into a file it costs
    // nothing; on a terminal the run's peak memory grows by as much.
    static constexpr std::size_t kBehindLimit = std::size_t{128} << 20;

    ConsoleBlocks(std::size_t block_size, Sending sending, Sink sink,
                  std::size_t behind_limit = kBehindLimit);
    ~ConsoleBlocks();
    ConsoleBlocks(const ConsoleBlocks&) = delete;
    ConsoleBlocks& operator=(const ConsoleBlocks&) = delete;

    void write(std::string_view text);
    void flush();
    // Sends what waits but does not wait for it; true when nothing is left to send.
    bool try_flush();

  private:
    bool sent_behind() const { return sender_.joinable(); }
    void send_in_place();  // the block being filled, on the writer's thread
    void send_what_comes();
    void hand_over(std::unique_lock<std::mutex>& lock);  // the block being filled

    const std::size_t block_size_;
    const std::size_t behind_limit_;
    const Sink sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string block_;
    std::deque<std::string> behind_;  // handed over, oldest first
    std::size_t behind_bytes_ = 0;
    bool sending_ = false;            // the thread holds a block outside the lock
    std::vector<std::string> spare_;  // sent blocks' room, for the next ones
    bool stopping_ = false;
    std::thread sender_;  // last: started once all it uses is there
};

}  // namespace genestitch
