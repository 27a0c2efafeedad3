#pragma once
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace genestitch {

namespace detail {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Memory in 2 MiB-aligned blocks the kernel may back with huge pages: hit reads fill hundreds of
// megabytes, and small pages would cost a page fault every 4 KiB. Not zeroed.
inline std::unique_ptr<char, FreeDeleter> allocate_block(std::size_t& size) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    size = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, size);
    if (!block) throw std::bad_alloc();
    ::madvise(block, size, MADV_HUGEPAGE);
    return std::unique_ptr<char, FreeDeleter>(static_cast<char*>(block));
}

}  // namespace detail

// Append-only text storage in large blocks; the views it hands out stay valid until it is cleared.
class Arena {
public:
    explicit Arena(std::size_t block_size = std::size_t{1} << 24) : block_size_(block_size) {}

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
        std::size_t size = at_least > block_size_ ? at_least : block_size_;
        blocks_.push_back(detail::allocate_block(size));
        cursor_ = blocks_.back().get();
        free_ = size;
    }

    std::size_t block_size_;
    std::vector<std::unique_ptr<char, detail::FreeDeleter>> blocks_;
    char* cursor_ = nullptr;
    std::size_t free_ = 0;
};

// A growing array that never moves its elements: blocks of 2^16, so that millions of entries are
// neither copied on growth nor touched twice. T must be trivially copyable.
template <typename T>
class BlockArray {
public:
    static constexpr std::size_t kShift = 16;
    static constexpr std::size_t kBlock = std::size_t{1} << kShift;

    void push_back(const T& value) {
        if ((size_ & (kBlock - 1)) == 0 && size_ >> kShift == blocks_.size()) {
            std::size_t bytes = kBlock * sizeof(T);
            blocks_.push_back(detail::allocate_block(bytes));
        }
        (*this)[size_++] = value;
    }
    T& operator[](std::size_t i) { return reinterpret_cast<T*>(blocks_[i >> kShift].get())[i & (kBlock - 1)]; }
    const T& operator[](std::size_t i) const {
        return reinterpret_cast<const T*>(blocks_[i >> kShift].get())[i & (kBlock - 1)];
    }
    std::size_t size() const { return size_; }

private:
    std::vector<std::unique_ptr<char, detail::FreeDeleter>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace genestitch
