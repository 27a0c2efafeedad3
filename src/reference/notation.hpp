#pragma once
// The key and marker notation: slice key "gene<n", region key "gene<a-b", candidate
// "key@sequence", marker "《key》". Gene IDs hold none of the reserved characters, so the gene
// ID of any key is the text in front of its first '<'.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace genestitch {

inline constexpr std::string_view kOpenBracket = "《";   // E3 80 8A in UTF-8
inline constexpr std::string_view kCloseBracket = "》";  // E3 80 8B
static_assert(kOpenBracket.size() == 3 && kOpenBracket.substr(0, 2) == kCloseBracket.substr(0, 2));

std::string slice_key(std::string_view gene_id, long long number);
// The same into `key`, which keeps its room: a panel makes hundreds of thousands.
void slice_key(std::string_view gene_id, long long number, std::string& key);
std::string region_key(std::string_view gene_id, long long first, long long last);
std::string marker(std::string_view key);

// The start and end numbers behind a key's first '<'; throws when they do not parse.
struct KeyNumbers {
    long long start = 0;
    long long end = 0;
    bool is_region = false;
    bool is_insertion() const { return is_region && end < start; }
};
KeyNumbers key_numbers(std::string_view key);

// The number of the marker that a "》" at byte `close` ends: the digits between its '<' and it.
// Throws on text that only looks like a marker.
long long marker_number_before(std::string_view text, std::size_t close);

// Calls visit(position, is_open) for every "《" and "》" of `text`, left to right: one scan for
// the lead byte they share, eight bytes at a time, instead of a search per bracket (a read's
// marked form holds dozens).
template <typename Visit>
void for_each_bracket(std::string_view text, const Visit& visit) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    const char lead = kOpenBracket[0];
    auto visit_at = [&](std::size_t at) {
        if (bytes[at] != lead || size - at < 3 || bytes[at + 1] != kOpenBracket[1]) return;
        if (bytes[at + 2] == kOpenBracket[2] || bytes[at + 2] == kCloseBracket[2])
            visit(at, bytes[at + 2] == kOpenBracket[2]);
    };
    std::size_t at = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
        const std::uint64_t leads = kOnes * static_cast<unsigned char>(lead);
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            const std::uint64_t x = word ^ leads;
            // The high bit of every byte that is the lead (and maybe of some above one).
            for (std::uint64_t found = (x - kOnes) & ~x & kHighs; found != 0; found &= found - 1)
                visit_at(at + static_cast<std::size_t>(std::countr_zero(found)) / 8);
        }
    }
    for (; at < size; ++at) visit_at(at);
}

std::size_t count_open_brackets(std::string_view text);
bool holds_brackets(std::string_view text);

// Whether a gene ID holds a character the notation reserves ('<', '@', '《', '》'), so that its
// keys and markers could not be read back.
bool holds_reserved_character(std::string_view gene_id);

}  // namespace genestitch
