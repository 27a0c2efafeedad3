/*
 * Decompresses gzip data on a worker thread and passes it to the reader through two queues: the
 * worker takes an empty buffer from `free_`, fills it and puts it in `full_`, and the reader
 * returns it once read. A reader either copies bytes out with read() or takes whole buffers with
 * take_block() and returns them with give_back(). It should keep to one way, as take_block()
 * passes over whatever read() left in the current buffer. The final buffer carries the end mark
 * and, where there was one, the failure.
 */
#include "io/gzip_source.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "io/inflater.hpp"

namespace genestitch {

bool starts_gzip(const char* bytes, std::size_t size) {
    return size >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

namespace {

constexpr std::size_t kInputChunk = std::size_t{1} << 20;
constexpr std::size_t kOutputBuffer = std::size_t{1} << 22;
// They bound both the memory, 4 × (256 KiB + 4 MiB) = 17 MiB, and how far the worker can run ahead
// of the reader.
constexpr std::size_t kBuffers = 4;  // in flight between the two threads

class GzipSource : public ByteSource {
  public:
    explicit GzipSource(std::unique_ptr<ByteSource> compressed)
        : compressed_(std::move(compressed)), size_(compressed_->size()) {
        // Not cleared: only the bytes the inflater wrote are read. The room before the data is
        // touched only by a reader that takes whole blocks.
        for (std::size_t i = 0; i < kBuffers; ++i)
            free_.push_back(std::make_unique_for_overwrite<char[]>(kBlockRoom + kOutputBuffer));
        // Started last, when the buffers and all the members the worker uses are ready.
        worker_ = std::thread([this] { inflate_all(); });
    }

    // The worker looks at `stopping_` only when it wants a buffer, so the join may wait until it
    // has filled its current one. It must end before the members it uses are destroyed.
    ~GzipSource() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    // Gives no more than the current buffer still holds: asked for 100 bytes with 10 left, it
    // returns 10. The loop is there because the final buffer may be empty. At the end `at_` stays
    // at the buffer's size, so later calls return 0 or throw the same failure again.
    std::size_t read(char* into, std::size_t size) override {
        while (at_ == current_.size) {
            if (current_.last) {
                if (current_.failure) std::rethrow_exception(current_.failure);
                return 0;
            }
            next_buffer();
        }
        const std::size_t n = std::min(size, current_.size - at_);
        std::memcpy(into, current_.bytes.get() + kBlockRoom + at_, n);
        at_ += n;
        return n;
    }

    bool lends_blocks() const override { return true; }

    Block take_block() override {
        if (current_.last) {
            if (current_.failure) std::rethrow_exception(current_.failure);
            return {};
        }
        Buffer next;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !full_.empty(); });
            next = std::move(full_.front());
            full_.pop_front();
        }
        // What ends the stream stays, to end every later call: the failure comes after the
        // bytes handed over with it.
        current_.last = next.last;
        current_.failure = next.failure;
        // Only the final buffer can be empty, so `current_.last` is now set and this call goes no
        // deeper: it throws the failure or returns the empty block.
        if (next.size == 0) return take_block();
        return {std::move(next.bytes), next.size};
    }

    // The worker has no other buffers to fill, so a reader that keeps all of them while more data
    // is to come would wait in take_block() for ever. The block that marks the end has no bytes
    // and is ignored.
    void give_back(Block block) override {
        if (!block.bytes) return;
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(block.bytes));
        }
        changed_.notify_all();
    }

    const std::string& name() const override { return compressed_->name(); }
    std::uint64_t bytes_read() const override { return compressed_read_.load(); }
    std::uint64_t size() const override { return size_; }
    std::optional<FileStamp> stamp() const override { return compressed_->stamp(); }

  private:
    struct Buffer {
        std::unique_ptr<char[]> bytes;  // kOutputBuffer bytes
        std::size_t size = 0;
        bool last = false;  // nothing follows: the end, or the failure
        std::exception_ptr failure;
    };

    void next_buffer() {
        std::unique_lock lock(mutex_);
        // On the first call there is no buffer to return yet.
        if (current_.bytes) free_.push_back(std::move(current_.bytes));
        changed_.notify_all();
        changed_.wait(lock, [this] { return !full_.empty(); });
        current_ = std::move(full_.front());
        full_.pop_front();
        at_ = 0;
    }

    // The worker's side: false when the reader has gone.
    bool take_free(std::unique_ptr<char[]>& out) {
        std::unique_lock lock(mutex_);
        // Stopping is tested first, so that a free buffer does not keep the worker going once the
        // reader has gone.
        changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
        if (stopping_) return false;
        out = std::move(free_.back());
        free_.pop_back();
        return true;
    }
    // Never waits for room: `full_` cannot hold more than the kBuffers buffers that exist.
    void hand_over(Buffer buffer) {
        {
            std::lock_guard lock(mutex_);
            full_.push_back(std::move(buffer));
        }
        changed_.notify_all();
    }

    // Runs on the worker thread. An exception leaving it would end the program, so each is caught
    // and sent along with the bytes already decompressed.
    void inflate_all() {
        Buffer out;
        try {
            if (!take_free(out.bytes)) return;
            Inflater inflater;
            std::vector<std::uint8_t> in(kInputChunk);
            std::size_t in_at = 0, in_size = 0;
            bool input_ended = false;
            // The first member is not tested with starts_gzip, so input without a single byte
            // counts as damaged, not as an empty stream.
            bool in_member = true;
            // More input when what is left is too short to tell what follows a member.
            auto refill = [&](std::size_t wanted) {
                // Moves the unread bytes to the front and reads behind them until `wanted` are
                // there or the input ends. If unread bytes fill the whole buffer, it doubles, from
                // 1 MiB to 2 MiB, since a read into no space would look like the end.
                while (!input_ended && in_size - in_at < wanted) {
                    std::memmove(in.data(), in.data() + in_at, in_size - in_at);
                    in_size -= in_at;
                    in_at = 0;
                    if (in_size == in.size()) in.resize(in.size() * 2);
                    const std::size_t n = compressed_->read(
                        reinterpret_cast<char*>(in.data()) + in_size, in.size() - in_size);
                    if (n == 0) input_ended = true;
                    in_size += n;
                    // Copied to an atomic so that the reader's thread can ask for progress while
                    // the worker is using the source.
                    compressed_read_.store(compressed_->bytes_read());
                }
            };
            for (;;) {
                if (!in_member) {
                    // Two bytes, because a member's 1F 8B may be split between two reads.
                    refill(2);
                    if (in_at == in_size) break;  // the end, right after a member
                    if (!starts_gzip(reinterpret_cast<const char*>(in.data() + in_at),
                                     in_size - in_at))
                        throw DamagedInput("bytes after a member");
                    inflater.next_member();
                    in_member = true;
                }
                // At the end of the input the inflater is still called, with no bytes, so it can
                // give out what it holds back.
                if (in_at == in_size) refill(1);
                const Inflater::Step step = inflater.inflate(
                    in.data() + in_at, in_size - in_at,
                    reinterpret_cast<std::uint8_t*>(out.bytes.get()) + kBlockRoom + out.size,
                    kOutputBuffer - out.size);
                in_at += step.consumed;
                // Counted before the damage is thrown, so the good bytes of this step still reach
                // the reader.
                out.size += step.produced;
                if (step.damage) throw DamagedInput(step.damage);
                if (step.member_ended) in_member = false;
                // A stream of exactly 8 MiB fills two buffers, and its end then travels in a
                // third, empty one.
                if (out.size == kOutputBuffer) {
                    hand_over(std::move(out));
                    out = Buffer{};
                    if (!take_free(out.bytes)) return;
                } else if (step.consumed == 0 && step.produced == 0 && !step.member_ended) {
                    // The inflater needs bytes that are not there.
                    if (input_ended) throw DamagedInput("data ends inside a member");
                    // One more than is left, so that at least one read takes place and the loop
                    // cannot spin on the same bytes.
                    refill(in_size - in_at + 1);
                }
            }
        } catch (...) {
            out.failure = std::current_exception();
        }
        out.last = true;
        hand_over(std::move(out));
    }

    std::unique_ptr<ByteSource> compressed_;
    const std::uint64_t size_;
    std::atomic<std::uint64_t> compressed_read_{0};  // written by the worker
    std::thread worker_;
    // Guards `free_`, `full_` and `stopping_`; `current_` and `at_` belong to the reader's thread
    // alone. Both sides wait on `changed_`, each for its own condition.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<char[]>> free_;
    std::deque<Buffer> full_;
    bool stopping_ = false;
    Buffer current_;
    std::size_t at_ = 0;
};

}  // namespace

// Reading begins at once on the worker, so nothing else may read from `compressed` after this.
std::unique_ptr<ByteSource> decompressed(std::unique_ptr<ByteSource> compressed) {
    return std::make_unique<GzipSource>(std::move(compressed));
}

}  // namespace genestitch
