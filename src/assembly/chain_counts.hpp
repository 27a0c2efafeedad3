#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "assembly/chain_support.hpp"

namespace genestitch {

// For every chain of adjacent markers that some tokenized read holds, how many reads hold it:
// counted once, so that the support of a chain in any order of the markers is one lookup.
class ChainCounts {
  public:
    // Counts the chains of the parsed reads; false, holding nothing, when they hold more chains
    // than `budget` (reads made of long runs of markers hold quadratically many).
    bool build(const TokenizedReads& reads, std::size_t budget);
    // Reads holding the markers of `ids` in a row, directly one behind the other.
    int count(std::span<const std::uint32_t> ids) const;

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;  // the chain's ids in pool_
        std::uint32_t length = 0;  // 0: free
        int reads = 0;
        int last_read = -1;
    };
    const Slot* find(std::uint64_t hash, std::span<const std::uint32_t> ids) const;
    // Whether the slot is that of the chain `ids`.
    bool holds(const Slot& slot, std::uint64_t hash, std::span<const std::uint32_t> ids) const;
    // The slot of the chain pool_[offset, offset + length), made free for it if new.
    Slot& slot_for(std::uint64_t hash, std::uint32_t offset, std::uint32_t length);
    void grow();

    std::vector<std::uint32_t> pool_;  // every run's ids, one run after the other
    std::vector<Slot> slots_;          // a power of two, at most half taken
    std::size_t used_ = 0;
};

}  // namespace genestitch
