/*
 * Gathers text into a block and passes it to the sink, either on the writer's own thread or
 * through a queue emptied by a sender thread. One mutex guards the block, the queue and their
 * counters, and one condition variable announces new work, freed room, finished sending and
 * stopping.
 */
#include "platform/console_blocks.hpp"

#include <utility>

namespace genestitch {

ConsoleBlocks::ConsoleBlocks(std::size_t block_size, Sending sending, Sink sink,
                             std::size_t behind_limit)
    : block_size_(block_size), behind_limit_(behind_limit), sink_(std::move(sink)) {
    block_.reserve(block_size_);
    if (sending == Sending::behind) sender_ = std::thread([this] { send_what_comes(); });
}

// Everything is flushed before the stop is signalled, and the thread is joined before the members
// it uses go.
ConsoleBlocks::~ConsoleBlocks() {
    flush();
    if (!sent_behind()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    sender_.join();
}

void ConsoleBlocks::write(std::string_view text) {
    std::unique_lock lock(mutex_);
    if (!sent_behind()) {
        // What waits goes first, which keeps the order: with a block size of 10 and 8 bytes
        // waiting, a text of 12 sends the 8, then itself.
        if (block_.size() + text.size() > block_size_) send_in_place();
        if (text.size() >= block_size_)
            sink_(text);
        else
            block_.append(text);
        return;
    }
    block_.append(text);
    if (block_.size() >= block_size_) hand_over(lock);
}

void ConsoleBlocks::flush() {
    std::unique_lock lock(mutex_);
    if (!sent_behind()) {
        send_in_place();
        return;
    }
    if (!block_.empty()) hand_over(lock);
    // The queue is already empty while its last block is being shown, hence the second condition.
    changed_.wait(lock, [this] { return behind_.empty() && !sending_; });
}

bool ConsoleBlocks::try_flush() {
    std::unique_lock lock(mutex_);
    if (!sent_behind()) {
        send_in_place();
        return true;
    }
    // Without room hand_over would block, so the text stays in the block.
    if (!block_.empty() && behind_bytes_ < behind_limit_) hand_over(lock);
    return block_.empty() && behind_.empty() && !sending_;
}

void ConsoleBlocks::send_in_place() {
    if (block_.empty()) return;
    sink_(block_);
    block_.clear();
}

// Waits while too much is behind: a terminal slower than the run holds the run back rather than
// gathering all of its output.
void ConsoleBlocks::hand_over(std::unique_lock<std::mutex>& lock) {
    // The limit is tested before adding, so one block may overshoot it, and a block larger than
    // the limit still gets through.
    changed_.wait(lock, [this] { return behind_bytes_ < behind_limit_; });
    behind_bytes_ += block_.size();
    behind_.push_back(std::move(block_));
    block_.clear();
    if (!spare_.empty()) {
        block_ = std::move(spare_.back());
        spare_.pop_back();
    }
    block_.reserve(block_size_);
    changed_.notify_all();
}

void ConsoleBlocks::send_what_comes() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (behind_.empty()) {
            if (stopping_) return;
            changed_.wait_for(lock, kDelay, [this] { return !behind_.empty() || stopping_; });
            // This cannot wait on itself: with nothing queued or being sent, no bytes are behind.
            if (behind_.empty() && !block_.empty()) hand_over(lock);
            if (behind_.empty()) continue;
        }
        std::string block = std::move(behind_.front());
        behind_.pop_front();
        sending_ = true;
        // Writers can go on filling blocks during the slow sink call; the block's bytes count as
        // behind until it returns.
        lock.unlock();
        sink_(block);
        lock.lock();
        sending_ = false;
        behind_bytes_ -= block.size();
        block.clear();
        if (spare_.size() < 2) spare_.push_back(std::move(block));
        changed_.notify_all();
    }
}

}  // namespace genestitch
