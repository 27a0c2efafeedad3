// Jobs done on several threads, merged in the order given, whatever order they finish in; a
// producer held back while too many wait; a failure thrown where the producer can see it.
#include "base/ordered_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>

namespace genestitch {
namespace {

TEST(OrderedPool, MergesInTheOrderGivenWithinTheBound) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::vector<int> merged;
        std::atomic<int> unmerged{0}, most_unmerged{0};
        {
            OrderedPool<int, int> pool(
                threads, 6,
                [&](int& job, unsigned worker) {
                    EXPECT_LT(worker, threads);
                    // Later jobs often finish first.
                    std::this_thread::sleep_for(std::chrono::microseconds((job * 7919) % 300));
                    return job * 2;
                },
                [&](int& result) {
                    merged.push_back(result);
                    --unmerged;
                });
            for (int i = 0; i < 200; ++i) {
                const int now = ++unmerged;
                most_unmerged = std::max(most_unmerged.load(), now);
                pool.give(i);
            }
            pool.finish();
            EXPECT_EQ(merged.size(), 200u);
        }
        for (int i = 0; i < 200; ++i) EXPECT_EQ(merged[static_cast<std::size_t>(i)], 2 * i);
        EXPECT_LE(most_unmerged.load(), 7);
    }
}

TEST(OrderedPool, AFailureReachesTheProducerAndTheRestGoesOn) {
    for (const bool in_merge : {false, true}) {
        SCOPED_TRACE(in_merge);
        std::vector<int> merged;
        OrderedPool<int, int> pool(
            3, 4,
            [&](int& job, unsigned) {
                if (!in_merge && job == 5) throw std::runtime_error("job 5");
                return job;
            },
            [&](int& result) {
                if (in_merge && result == 5) throw std::runtime_error("merge 5");
                merged.push_back(result);
            });
        bool thrown = false;
        try {
            for (int i = 0; i < 50; ++i) pool.give(i);
            pool.finish();
        } catch (const std::runtime_error& failure) {
            thrown = true;
            EXPECT_EQ(std::string(failure.what()), in_merge ? "merge 5" : "job 5");
        }
        EXPECT_TRUE(thrown);
        // Only once: what was given after it is merged, in order, without 5.
        pool.finish();
        for (std::size_t i = 1; i < merged.size(); ++i) EXPECT_LT(merged[i - 1], merged[i]);
        EXPECT_EQ(std::count(merged.begin(), merged.end(), 5), 0);
    }
}

}  // namespace
}  // namespace genestitch
