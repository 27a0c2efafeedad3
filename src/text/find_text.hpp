#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace genestitch {

// The first occurrence of `needle` in `text` at `from` or later, as std::string_view::find. On
// nucleotide text the library's search stops at every fourth byte for the needle's first letter;
// comparing eight bytes at each start instead is several times faster for needles that long.
inline std::size_t find_text(std::string_view text, std::string_view needle, std::size_t from) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (needle.size() < kWord) return text.find(needle, from);
    if (from > text.size() || text.size() - from < needle.size()) return std::string_view::npos;
    std::uint64_t head;
    std::memcpy(&head, needle.data(), kWord);
    const std::size_t last = text.size() - needle.size();
    for (std::size_t at = from; at <= last; ++at) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, kWord);
        if (word == head && std::memcmp(text.data() + at + kWord, needle.data() + kWord,
                                        needle.size() - kWord) == 0)
            return at;
    }
    return std::string_view::npos;
}

}  // namespace genestitch
