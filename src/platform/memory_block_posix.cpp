/*
 * Takes blocks under 2 MiB from malloc and larger ones from mmap, and records the mapped length in
 * the deleter, so that each block goes back by the call that matches its origin.
 */
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/memory_block.hpp"

namespace genestitch {

void MemoryBlockRelease::operator()(char* block) const {
    if (mapped != 0)
        ::munmap(block, mapped);
    else
        std::free(block);
}

// Mapped with room to spare, then trimmed to a huge-page-aligned stretch.
MemoryBlock allocate_block(std::size_t size) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (size < kHugePage) {
        void* block = std::malloc(size);
        if (!block) throw std::bad_alloc();
        return MemoryBlock(static_cast<char*>(block));
    }
    // Mapping one huge page more than the rounded size leaves room for an aligned stretch wherever
    // the mapping starts: 3 MiB rounds to 4 and maps 6.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* mapped = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    // A start 0.5 MiB past a boundary skips 1.5 MiB, which leaves a 0.5 MiB tail to unmap; the
    // outer modulo makes the skip 0, not 2 MiB, for an aligned start.
    char* const aligned = start + (kHugePage - address % kHugePage) % kHugePage;
    if (aligned != start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    char* const end = aligned + rounded;
    const std::size_t tail = static_cast<std::size_t>(start + rounded + kHugePage - end);
    if (tail != 0) ::munmap(end, tail);
    ::madvise(aligned, rounded, MADV_HUGEPAGE);
    return MemoryBlock(aligned, MemoryBlockRelease{rounded});
}

void share_heap_arenas() {
#if defined(__GLIBC__)
    // Four: fewer slowed the genes' own threads down in the deep bench (one: 1.4x the time).
    mallopt(M_ARENA_MAX, 4);
#endif
}

void give_back_free_heap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace genestitch
