#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace genestitch {

// Jobs done on threads of their own, their results merged one at a time in the order the jobs
// came, so that what the merge builds is the same however the threads ran. At most `ahead` jobs
// wait or run unmerged: `give` waits for room, so a producer faster than the threads keeps only
// so much in memory. A job's or a merge's failure is thrown by the next `give` or `finish`.
template <typename Job, typename Result>
class OrderedPool {
  public:
    // `work(job, worker)`: `worker` < threads, for state a thread keeps of its own.
    using Work = std::function<Result(Job&, unsigned worker)>;
    using Merge = std::function<void(Result&)>;

    OrderedPool(unsigned threads, std::size_t ahead, Work work, Merge merge)
        : ahead_(ahead), work_(std::move(work)), merge_(std::move(merge)) {
        for (unsigned w = 0; w < threads; ++w) threads_.emplace_back([this, w] { serve(w); });
    }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;
    ~OrderedPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_ready_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void give(Job job) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return given_ - merged_ < ahead_; });
        throw_failure();
        waiting_.emplace_back(given_++, std::move(job));
        work_ready_.notify_one();
    }
    // Every job given so far done and merged.
    void finish() {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return merged_ == given_; });
        throw_failure();
    }

  private:
    void serve(unsigned worker) {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_ready_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            auto [number, job] = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            Result result;
            bool done = true;
            try {
                result = work_(job, worker);
            } catch (...) {
                done = false;
                lock.lock();
                note_failure();
                lock.unlock();
            }
            lock.lock();
            done_.emplace(number, Done{std::move(result), done});
            merge_in_order(lock);
        }
    }
    // Merges what is next in order, by whichever thread finds it so; one merger at a time.
    void merge_in_order(std::unique_lock<std::mutex>& lock) {
        if (merging_) return;
        merging_ = true;
        while (!done_.empty() && done_.begin()->first == merged_) {
            Done next = std::move(done_.begin()->second);
            done_.erase(done_.begin());
            lock.unlock();
            std::exception_ptr failed;
            if (next.done) try {
                    merge_(next.result);
                } catch (...) {
                    failed = std::current_exception();
                }
            lock.lock();
            if (failed && !failure_) failure_ = failed;
            ++merged_;
            room_.notify_all();
        }
        merging_ = false;
    }
    void note_failure() {
        if (!failure_) failure_ = std::current_exception();
    }
    void throw_failure() {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

    struct Done {
        Result result;
        bool done;
    };
    const std::size_t ahead_;
    Work work_;
    Merge merge_;
    std::mutex mutex_;
    std::condition_variable work_ready_, room_;
    std::deque<std::pair<std::size_t, Job>> waiting_;
    std::map<std::size_t, Done> done_;
    std::size_t given_ = 0, merged_ = 0;
    bool merging_ = false, stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace genestitch
