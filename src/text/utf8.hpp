#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace genestitch::utf8 {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid(std::string_view bytes);

// Counts code points of valid UTF-8 text (continuation bytes are skipped).
std::size_t length(std::string_view text);

// Byte offset of code point number `count`, or text.size() when the text is shorter.
std::size_t offset_of(std::string_view text, std::size_t count);

std::string_view first(std::string_view text, std::size_t count);
std::string_view last(std::string_view text, std::size_t count);

// Decodes the code point at `pos` of valid text and moves `pos` past it.
char32_t next(std::string_view text, std::size_t& pos);

// The white-space set that stripping removes.
bool is_white_space(char32_t code_point);
std::string_view strip_slowly(std::string_view text);
inline std::string_view strip(std::string_view text) {
    // Nearly every line begins and ends with a printable ASCII character, which is no white space.
    auto printable = [](char c) { return c > 0x20 && c < 0x7F; };
    if (!text.empty() && printable(text.front()) && printable(text.back())) return text;
    return strip_slowly(text);
}

// Whether the eight bytes at `p` are all ASCII: a word at a time, for loops that skip plain text.
inline bool eight_ascii_bytes(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return !(word & 0x8080808080808080ULL);
}

inline bool thirty_two_ascii_bytes(const char* p) {
    std::uint64_t words[4];
    std::memcpy(words, p, 32);
    return !((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL);
}

// Whether every byte is ASCII, eight at a time.
inline bool is_ascii(std::string_view text) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        any |= word;
    }
    for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
    return !(any & 0x8080808080808080ULL);
}

inline bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace genestitch::utf8
