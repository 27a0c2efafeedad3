/*
 * Gathers written bytes into blocks, collects the blocks into a batch, compresses the batch on
 * several threads and writes the results in their original order. Each block's address is recorded
 * just before its bytes go out, which is what later turns block numbers into file positions.
 * finish() must come last, since until then the tail of the data is still in memory.
 */
#include "io/bgzf_output.hpp"

#include <htslib/bgzf.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <thread>

namespace genestitch {

namespace {

// The empty block every BGZF file ends with, by which readers tell a whole file from a cut one.
constexpr std::string_view kEndOfFile(
    "\x1f\x8b\x08\x04\x00\x00\x00\x00\x00\xff\x06\x00\x42\x43\x02\x00\x1b\x00\x03\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00",
    28);

// Threads that compress side by side, and the blocks each takes at a time.
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kBlocksAThread = 8;

unsigned compressing_threads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

void compress(const std::string& block, std::string& out, int level) {
    // Room for the largest block first, because bgzf_compress takes the space available in `size`
    // and puts the length it used there.
    out.resize(BGZF_MAX_BLOCK_SIZE);
    std::size_t size = out.size();
    if (bgzf_compress(out.data(), &size, block.data(), block.size(), level) != 0)
        throw std::runtime_error("无法压缩BGZF数据块");
    out.resize(size);
}

}  // namespace

BgzfOutput::BgzfOutput(OutputFile& out, int level)
    : out_(out), level_(level), batch_size_(compressing_threads() * kBlocksAThread) {
    block_.reserve(kBlockData);
}

void BgzfOutput::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t taken = std::min(kBlockData - block_.size(), bytes.size());
        block_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (block_.size() == kBlockData) end_block();
    }
}

void BgzfOutput::end_block() {
    if (block_.empty()) return;
    batch_.push_back(std::move(block_));
    block_.clear();
    block_.reserve(kBlockData);
    if (batch_.size() == batch_size_) compress_batch();
}

void BgzfOutput::compress_batch() {
    compressed_.resize(batch_.size());
    const std::size_t threads = std::min<std::size_t>(compressing_threads(), batch_.size());
    std::vector<std::future<void>> done;
    for (std::size_t t = 0; t < threads; ++t)
        done.push_back(std::async(std::launch::async, [&, t] {
            // Each thread takes every `threads`-th block: with 4 threads, thread 1 takes blocks 1,
            // 5, 9. No two threads touch the same element, so no lock is needed.
            for (std::size_t b = t; b < batch_.size(); b += threads)
                compress(batch_[b], compressed_[b], level_);
        }));
    for (std::future<void>& d : done) d.get();
    for (std::size_t b = 0; b < batch_.size(); ++b) {
        addresses_.push_back(written_);
        out_.write_bytes(compressed_[b]);
        written_ += compressed_[b].size();
    }
    blocks_done_ += batch_.size();
    batch_.clear();
}

void BgzfOutput::finish() {
    end_block();
    compress_batch();
    // An offset taken just after a block was closed names the block that would follow; when no
    // data came after it, that is the end marker, so it needs an address too.
    addresses_.push_back(written_);
    out_.write_bytes(kEndOfFile);
    written_ += kEndOfFile.size();
}

}  // namespace genestitch
