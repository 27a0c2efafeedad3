/*
 * Packs each read into one contiguous record of head, header and sequence, placed in the newest of
 * a chain of blocks. A record is never split between blocks, so for_each can step from one record
 * to the next by the sizes in its head. The first read refused ends the keeping for good, as
 * complete() then stays false.
 */
#include "reads/kept_reads.hpp"

#include <limits>

namespace genestitch {

namespace {

constexpr std::size_t kFirstBlock = std::size_t{1} << 20;
constexpr std::size_t kLargestBlock = std::size_t{1} << 24;

}  // namespace

char* KeptReads::room_for(std::size_t bytes) {
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < bytes) {
        // Blocks double from 1 MiB up to 16 MiB; a record larger than that, say 40 MiB, gets a
        // block of exactly its size.
        std::size_t size = blocks_.empty() ? kFirstBlock : blocks_.back().size * 2;
        if (size > kLargestBlock) size = kLargestBlock;
        if (size < bytes) size = bytes;
        blocks_.push_back({allocate_block(size), size, 0});
    }
    Block& block = blocks_.back();
    char* at = block.bytes.get() + block.used;
    block.used += bytes;
    return at;
}

std::optional<KeptRead> KeptReads::keep(std::string_view header, std::string_view sequence,
                                        bool sampled) {
    if (abandoned_) return std::nullopt;
    const std::size_t bytes = kRecordHead + header.size() + sequence.size();
    // A read's line past 2 GB cannot be recorded; the next pass then reads the file itself.
    if (bytes > budget_ || header.size() >= kSampledBit ||
        sequence.size() > std::numeric_limits<std::uint32_t>::max()) {
        abandoned_ = true;
        return std::nullopt;
    }
    // Cannot wrap below zero, as larger records were turned away above. bytes_ must grow by the
    // same amount, because the destructor hands it back to the budget.
    budget_ -= bytes;
    bytes_ += bytes;
    char* at = room_for(bytes);
    const auto header_size = static_cast<std::uint32_t>(header.size());
    const auto sequence_size = static_cast<std::uint32_t>(sequence.size());
    const std::uint32_t head = header_size | (sampled ? kSampledBit : 0);
    std::memcpy(at, &head, sizeof head);
    std::memcpy(at + sizeof head, &sequence_size, sizeof sequence_size);
    char* texts = at + kRecordHead;
    std::memcpy(texts, header.data(), header.size());
    std::memcpy(texts + header.size(), sequence.data(), sequence.size());
    ++count_;
    return KeptRead{{texts, header.size()}, {texts + header.size(), sequence.size()}, sampled};
}

}  // namespace genestitch
