#pragma once
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/memory_block.hpp"

namespace genestitch {

// Append-only text storage in blocks that double up to `largest_block` (16 MiB unless told); the
// views it hands out stay valid as long as the arena.
class Arena {
  public:
    explicit Arena(std::size_t first_block = std::size_t{1} << 16,
                   std::size_t largest_block = std::size_t{1} << 24)
        : next_block_(first_block), largest_block_(largest_block) {}

    std::string_view store(std::string_view text) {
        if (text.empty()) return {};
        if (free_ < text.size()) grow(text.size());
        char* at = cursor_;
        std::memcpy(at, text.data(), text.size());
        cursor_ += text.size();
        free_ -= text.size();
        return {at, text.size()};
    }

  private:
    void grow(std::size_t at_least) {
        const std::size_t size = at_least > next_block_ ? at_least : next_block_;
        if (next_block_ < largest_block_) next_block_ *= 2;
        blocks_.push_back(allocate_block(size));
        cursor_ = blocks_.back().get();
        free_ = size;
    }

    std::size_t next_block_;
    std::size_t largest_block_;
    std::vector<MemoryBlock> blocks_;
    char* cursor_ = nullptr;
    std::size_t free_ = 0;
};

}  // namespace genestitch
