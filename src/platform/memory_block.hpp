#pragma once
#include <cstddef>
#include <memory>

namespace genestitch {

struct MemoryBlockRelease {
    void operator()(char* block) const;
};

// Uninitialised memory for bulk storage; throws std::bad_alloc. Blocks of 2 MiB and more are
// aligned so that the system may back them with huge pages: hit reads fill hundreds of megabytes,
// and small pages would cost a page fault every 4 KiB.
using MemoryBlock = std::unique_ptr<char, MemoryBlockRelease>;
MemoryBlock allocate_block(std::size_t size);

}  // namespace genestitch
