#pragma once
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace genestitch {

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

    void clear() {
        blocks_.clear();
        cursor_ = nullptr;
        free_ = 0;
    }

private:
    void grow(std::size_t at_least) {
        const std::size_t size = at_least > block_size_ ? at_least : block_size_;
        blocks_.emplace_back(new char[size]);  // not zeroed: every byte is written before it is read
        cursor_ = blocks_.back().get();
        free_ = size;
    }

    std::size_t block_size_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cursor_ = nullptr;
    std::size_t free_ = 0;
};

}  // namespace genestitch
