#pragma once
// The key and marker notation: slice key "gene<n", region key "gene<a-b", candidate
// "key@sequence", marker "《key》". Gene IDs hold none of the reserved characters, so the gene
// ID of any key is the text in front of its first '<'.
#include <cstddef>
#include <cstring>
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

// Calls visit(position, is_open) for every "《" and "》" of `text`, left to right: one scan for
// the lead byte they share instead of a search per bracket.
template <typename Visit>
void for_each_bracket(std::string_view text, const Visit& visit) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char lead = kOpenBracket[0];
    for (const char* at = begin; at < end;) {
        const auto* found =
            static_cast<const char*>(std::memchr(at, lead, static_cast<std::size_t>(end - at)));
        if (!found || end - found < 3) return;
        if (found[1] == kOpenBracket[1] &&
            (found[2] == kOpenBracket[2] || found[2] == kCloseBracket[2])) {
            visit(static_cast<std::size_t>(found - begin), found[2] == kOpenBracket[2]);
            at = found + 3;
        } else {
            at = found + 1;
        }
    }
}

std::size_t count_open_brackets(std::string_view text);
bool holds_brackets(std::string_view text);

// Whether a gene ID holds a character the notation reserves ('<', '@', '《', '》'), so that its
// keys and markers could not be read back.
bool holds_reserved_character(std::string_view gene_id);

}  // namespace genestitch
