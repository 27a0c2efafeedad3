#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "platform/memory_block.hpp"

namespace genestitch {

void MemoryBlockRelease::operator()(char* block) const {
    std::free(block);
}

MemoryBlock allocate_block(std::size_t size) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    void* block = nullptr;
    if (size >= kHugePage) {
        block = std::aligned_alloc(kHugePage, (size + kHugePage - 1) / kHugePage * kHugePage);
        if (block) ::madvise(block, size, MADV_HUGEPAGE);
    } else {
        block = std::malloc(size);
    }
    if (!block) throw std::bad_alloc();
    return MemoryBlock(static_cast<char*>(block));
}

}  // namespace genestitch
