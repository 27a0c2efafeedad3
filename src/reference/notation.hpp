#pragma once
// The key and marker notation: slice key "gene<n", region key "gene<a-b", candidate
// "key@sequence", marker "《key》". Gene IDs hold none of the reserved characters, so the gene
// ID of any key is the text in front of its first '<'.
#include <cstddef>
#include <string>
#include <string_view>

namespace genestitch {

inline constexpr std::string_view kOpenBracket = "《";   // E3 80 8A in UTF-8
inline constexpr std::string_view kCloseBracket = "》";  // E3 80 8B
static_assert(kOpenBracket.size() == 3 && kOpenBracket.substr(0, 2) == kCloseBracket.substr(0, 2));

std::string slice_key(std::string_view gene_id, long long number);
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

std::size_t count_open_brackets(std::string_view text);
bool holds_brackets(std::string_view text);

// Whether a gene ID holds a character the notation reserves ('<', '@', '《', '》'), so that its
// keys and markers could not be read back.
bool holds_reserved_character(std::string_view gene_id);

}  // namespace genestitch
