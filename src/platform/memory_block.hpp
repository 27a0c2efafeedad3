#pragma once
#include <cstddef>
#include <memory>

namespace genestitch {

struct MemoryBlockRelease {
    std::size_t mapped = 0;  // bytes mapped for the block, where it has pages of its own
    void operator()(char* block) const;
};

// Uninitialised memory for bulk storage; throws std::bad_alloc. Blocks of 2 MiB and more are
// aligned so that the system may back them with huge pages: hit reads fill hundreds of megabytes,
// and small pages would cost a page fault every 4 KiB. Where the system allows, such blocks are
// pages of their own, given back to the system when released rather than kept by the heap: the
// genes analysed on other threads could not reuse them there.
using MemoryBlock = std::unique_ptr<char, MemoryBlockRelease>;
MemoryBlock allocate_block(std::size_t size);

}  // namespace genestitch
