#include <malloc.h>

#include <new>

#include "platform/memory_block.hpp"

namespace genestitch {

void MemoryBlockRelease::operator()(char* block) const {
    _aligned_free(block);
}

// Windows gives large pages only to privileged processes; plain alignment is all that is asked.
MemoryBlock allocate_block(std::size_t size) {
    void* block = _aligned_malloc(size == 0 ? 1 : size, 64);
    if (!block) throw std::bad_alloc();
    return MemoryBlock(static_cast<char*>(block));
}

void share_heap_arenas() {}

void give_back_free_heap() {}

}  // namespace genestitch
