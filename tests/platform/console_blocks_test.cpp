// Console text in blocks: nothing cut, nothing lost, nothing out of order; on a terminal what
// waits goes out unflushed, from a thread that a slow terminal holds back.
#include "platform/console_blocks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace genestitch {
namespace {

using Sending = ConsoleBlocks::Sending;

struct Received {
    std::vector<std::string> writes() {
        const std::lock_guard lock(mutex);
        return calls;
    }
    std::string text() {
        std::string all;
        for (const std::string& call : writes()) all += call;
        return all;
    }
    ConsoleBlocks::Sink sink() {
        return [this](std::string_view text) {
            const std::lock_guard lock(mutex);
            calls.emplace_back(text);
        };
    }
    std::mutex mutex;
    std::vector<std::string> calls;
};

TEST(ConsoleBlocks, InPlaceGathersWholeTextsUntilTheBlockIsFullOrFlushed) {
    Received out;
    {
        ConsoleBlocks blocks(10, Sending::in_place, out.sink());
        blocks.write("abcd");
        blocks.write("efgh");
        EXPECT_TRUE(out.writes().empty());
        blocks.write("ijk");            // would not fit: what waits goes first, whole
        blocks.write("0123456789ABC");  // a text as large as a block goes by itself
        blocks.write("lm");
        blocks.flush();
        blocks.flush();  // nothing waits: no empty write
        blocks.write("end");
        std::this_thread::sleep_for(ConsoleBlocks::kDelay * 3);
        EXPECT_EQ(out.writes().size(), 4u);  // no timer
    }                                        // going, it sends what waits
    EXPECT_EQ(out.writes(),
              (std::vector<std::string>{"abcdefgh", "ijk", "0123456789ABC", "lm", "end"}));
}

TEST(ConsoleBlocks, BehindWhatWaitsGoesOutThoughNothingFlushesIt) {
    Received out;
    ConsoleBlocks blocks(1 << 20, Sending::behind, out.sink());
    blocks.write("message\n");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out.writes().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(out.writes(), std::vector<std::string>{"message\n"});
}

// A terminal that takes its time: flush returns only once all is shown, and a writer far ahead of
// it is held back instead of gathering everything.
TEST(ConsoleBlocks, BehindFlushWaitsForTheSlowTerminalWhichHoldsTheWriterBack) {
    Received out;
    std::atomic<bool> slow{true};
    std::atomic<std::size_t> shown{0};
    ConsoleBlocks::Sink sink = [&](std::string_view text) {
        while (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shown += text.size();
        out.sink()(text);
    };
    const std::size_t limit = std::size_t{4} << 20;
    ConsoleBlocks blocks(1 << 20, Sending::behind, sink, limit);
    const std::string megabyte(1 << 20, 'x');
    const std::size_t megabytes = limit / megabyte.size() + 4;
    std::atomic<std::size_t> written{0};
    std::jthread writer([&] {
        for (std::size_t i = 0; i < megabytes; ++i, ++written) blocks.write(megabyte);
        blocks.write("last");
        blocks.flush();
        EXPECT_EQ(shown.load(), megabytes * megabyte.size() + 4);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(written.load(), megabytes);
    slow = false;
    writer.join();
    EXPECT_EQ(out.text().size(), megabytes * megabyte.size() + 4);
    EXPECT_TRUE(out.text().ends_with("xlast"));
}

// Writers on several threads and the sender: every text arrives once and whole, in its order.
TEST(ConsoleBlocks, TextsOfManyThreadsArriveWholeAndOnce) {
    for (const Sending sending : {Sending::in_place, Sending::behind}) {
        Received out;
        constexpr int kThreads = 4;
        constexpr int kTexts = 20'000;
        {
            ConsoleBlocks blocks(4096, sending, out.sink());
            std::vector<std::jthread> writers;
            for (int t = 0; t < kThreads; ++t)
                writers.emplace_back([&blocks, t] {
                    for (int i = 0; i < kTexts; ++i)
                        blocks.write(std::to_string(t) + ":" + std::to_string(i) + "\n");
                });
        }
        std::vector<std::string> lines;
        for (const std::string& call : out.writes()) {
            ASSERT_TRUE(call.ends_with('\n'));
            for (std::size_t from = 0, end; (end = call.find('\n', from)) != std::string::npos;
                 from = end + 1)
                lines.push_back(call.substr(from, end - from));
        }
        ASSERT_EQ(lines.size(), std::size_t{kThreads * kTexts});
        std::vector<int> next(kThreads, 0);
        for (const std::string& line : lines) {
            const int thread = std::stoi(line.substr(0, line.find(':')));
            ASSERT_EQ(line.substr(line.find(':') + 1), std::to_string(next[thread]++));
        }
    }
}

}  // namespace
}  // namespace genestitch
