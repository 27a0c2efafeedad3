#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_source.hpp"
#include "platform/memory_block.hpp"

namespace genestitch {

// A read as the reading of its file met it: the header line in effect and the read line, and
// whether it is one of the sample whose other strand is counted.
struct KeptRead {
    std::string_view header;
    std::string_view sequence;
    bool sampled;
};

// Bytes that the kept reads of all clean-data files may hold together. Past it a file is read
// again by the next pass instead, so that the reads of one deep file are not held on top of the
// next file's.
inline constexpr std::uint64_t kKeptReadsBudget = std::uint64_t{1} << 30;

// The reads of one clean-data file that the next pass's slices may hit (and this pass's hit
// reads, which share their texts), kept in file order while this pass reads the file, so that the
// next pass searches them instead of reading it again.
// They stand for the file only as complete (the budget lasted and the reading reached its end)
// and while the file is the version that was read. A read costs its texts and eight bytes.
class KeptReads {
  public:
    // `budget` is shared by the files of one run and drawn on by each read kept.
    KeptReads(std::string name, std::optional<FileStamp> stamp, std::uint64_t& budget)
        : name_(std::move(name)), stamp_(stamp), budget_(budget) {}
    KeptReads(const KeptReads&) = delete;
    KeptReads& operator=(const KeptReads&) = delete;
    ~KeptReads() { budget_ += bytes_; }

    // Stores the read, whose texts then live as long as this; nullopt once the budget is spent,
    // after which nothing more is kept.
    std::optional<KeptRead> keep(std::string_view header, std::string_view sequence, bool sampled);
    // The reading reached the file's end, having gone through `reads` reads.
    void finish(std::uint64_t reads) {
        reads_of_file_ = reads;
        finished_ = true;
    }

    // Every read the next pass may hit is here.
    bool complete() const { return finished_ && !abandoned_; }
    // Whether these reads are still what reading `input` would give: the same file, unchanged.
    bool stand_for(const ByteSource& input) const {
        return complete() && stamp_ && input.name() == name_ && input.stamp() == stamp_;
    }

    // Calls `take(const KeptRead&, std::size_t index)` for every read in file order.
    template <typename Take>
    void for_each(Take&& take) const;

    std::size_t size() const { return count_; }
    const std::string& name() const { return name_; }
    std::uint64_t file_size() const { return stamp_ ? stamp_->size : 0; }
    std::uint64_t reads_of_file() const { return reads_of_file_; }

  private:
    // A read's record: its header's size (the top bit: sampled), its read's size, both texts.
    static constexpr std::uint32_t kSampledBit = std::uint32_t{1} << 31;
    static constexpr std::size_t kRecordHead = 2 * sizeof(std::uint32_t);
    struct Block {
        MemoryBlock bytes;
        std::size_t size;
        std::size_t used;
    };
    char* room_for(std::size_t bytes);

    std::string name_;
    std::optional<FileStamp> stamp_;
    std::uint64_t& budget_;
    std::uint64_t bytes_ = 0;
    std::vector<Block> blocks_;
    std::size_t count_ = 0;
    std::uint64_t reads_of_file_ = 0;
    bool finished_ = false;
    bool abandoned_ = false;
};

template <typename Take>
void KeptReads::for_each(Take&& take) const {
    std::size_t index = 0;
    for (const Block& block : blocks_) {
        const char* at = block.bytes.get();
        const char* const end = at + block.used;
        while (at < end) {
            std::uint32_t header_size, sequence_size;
            std::memcpy(&header_size, at, sizeof header_size);
            std::memcpy(&sequence_size, at + sizeof header_size, sizeof sequence_size);
            const bool sampled = (header_size & kSampledBit) != 0;
            header_size &= ~kSampledBit;
            const char* header = at + kRecordHead;
            const KeptRead read{
                {header, header_size}, {header + header_size, sequence_size}, sampled};
            take(read, index++);
            at = header + header_size + sequence_size;
        }
    }
}

}  // namespace genestitch
