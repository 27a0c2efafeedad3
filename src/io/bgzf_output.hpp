#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_file.hpp"

namespace genestitch {

// A file in BGZF, the blocked gzip that BAM, the compressed VCF and their indexes address by
// virtual offsets: each block holds at most 64 KiB of data and is a gzip member of its own. Blocks
// are compressed side by side, several threads at a time, so a block's place in the file is known
// only once it is compressed: offsets are given as they will be (block number << 16 | the byte's
// place in it) and turned into the file's own by `file_offset` after `finish`.
class BgzfOutput {
  public:
    explicit BgzfOutput(OutputFile& out, int level = 6);
    // Where the next byte written will be, as a block number and a place in that block.
    std::uint64_t block_offset() const {
        return (blocks_done_ + batch_.size()) << 16 | block_.size();
    }
    // Starts a new block when `size` bytes would not fit in this one, so that a record of that
    // size lies in one block, as htslib's readers expect of an indexed record.
    void keep_together(std::size_t size) {
        if (!block_.empty() && block_.size() + size > kBlockData) end_block();
    }
    void write(std::string_view bytes);
    // The last blocks and the empty one that marks a whole file; the output stays open.
    void finish();
    // The virtual offset in the file of what block_offset() gave.
    std::uint64_t file_offset(std::uint64_t block_offset) const {
        return addresses_[block_offset >> 16] << 16 | (block_offset & 0xFFFF);
    }

  private:
    // htslib's own block size: a block compressed badly still fits 64 KiB.
    static constexpr std::size_t kBlockData = 0xff00;
    void end_block();
    void compress_batch();

    OutputFile& out_;
    int level_;
    std::size_t batch_size_;
    std::string block_;
    std::vector<std::string> batch_;       // blocks waiting to be compressed
    std::vector<std::string> compressed_;  // the batch's, in turn
    std::uint64_t blocks_done_ = 0;
    std::uint64_t written_ = 0;             // bytes of the file so far
    std::vector<std::uint64_t> addresses_;  // of every block, and of the end marker
};

}  // namespace genestitch
