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

// Lets the heap serve the process's threads from a few shared arenas instead of one a thread:
// threads that each allocate and free short-lived buffers (the aligner's matrices, a batch's
// records) otherwise leave freed memory behind in arenas of their own, 150 MB at 1,000-fold with
// eight placing threads, which no other thread can reuse. A no-op where the heap has no such
// setting.
void share_heap_arenas();

// Gives the pages of the heap's free memory back to the system, in every arena: after a stage
// that freed much (the reads' placing), so that the stages after it are not measured, nor
// limited, by memory no one uses. A no-op where the heap cannot.
void give_back_free_heap();

}  // namespace genestitch
