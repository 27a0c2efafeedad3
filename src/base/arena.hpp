#pragma once
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/text_arena.hpp"
#include "platform/memory_block.hpp"

namespace genestitch {

// A growing array that never moves its elements: block b holds 2^(10+b) of them, so millions of
// entries are neither copied on growth nor touched twice. T must be trivially copyable.
template <typename T>
class BlockArray {
  public:
    void push_back(const T& value) {
        if (size_ == capacity_) {
            const std::size_t count = kFirst << blocks_.size();
            blocks_.push_back(allocate_block(count * sizeof(T)));
            capacity_ += count;
        }
        (*this)[size_++] = value;
    }
    T& operator[](std::size_t i) { return *slot(i); }
    const T& operator[](std::size_t i) const { return *const_cast<BlockArray*>(this)->slot(i); }
    std::size_t size() const { return size_; }

  private:
    static constexpr std::size_t kShift = 10;
    static constexpr std::size_t kFirst = std::size_t{1} << kShift;
    T* slot(std::size_t i) {
        const std::size_t block = static_cast<std::size_t>(std::bit_width((i >> kShift) + 1)) - 1;
        const std::size_t start = ((std::size_t{1} << block) - 1) << kShift;
        return reinterpret_cast<T*>(blocks_[block].get()) + (i - start);
    }
    std::vector<MemoryBlock> blocks_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A fixed-size array of zero bytes in one block: lookup tables of megabytes then come from huge
// pages where the system has them, instead of costing a page fault every 4 KiB as they fill.
// T must be trivially copyable, and all zero bytes must be its empty value.
template <typename T>
class ZeroedArray {
  public:
    ZeroedArray() = default;
    explicit ZeroedArray(std::size_t size) : block_(allocate_block(size * sizeof(T))), size_(size) {
        std::memset(block_.get(), 0, size * sizeof(T));
    }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T* data() { return reinterpret_cast<T*>(block_.get()); }
    const T* data() const { return reinterpret_cast<const T*>(block_.get()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    MemoryBlock block_;
    std::size_t size_ = 0;
};

}  // namespace genestitch
