/*
 * Validates, counts, cuts, decodes and strips UTF-8 text held in string views, without allocating.
 * Only is_valid checks the encoding in full; the counting and cutting functions just look for
 * continuation bytes and rely on valid input. The views returned point into the caller's text, so
 * that text must outlive them.
 */
#include "text/utf8.hpp"

#include <utf8proc.h>

#include <cstring>

namespace genestitch::utf8 {

bool is_valid(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Clean data is ASCII: 32 bytes a test, then 8, then one code point at a time.
        if (i + 32 <= n && thirty_two_ascii_bytes(bytes.data() + i)) {
            i += 32;
            continue;
        }
        if (i + 8 <= n && eight_ascii_bytes(bytes.data() + i)) {
            i += 8;
            continue;
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        utf8proc_int32_t cp;
        const auto used = utf8proc_iterate(p + i, static_cast<utf8proc_ssize_t>(n - i), &cp);
        // Zero or a negative result means no valid code point starts here, which includes a
        // sequence cut off by the end of the text.
        if (used <= 0) return false;
        i += static_cast<std::size_t>(used);
    }
    return true;
}

// Eight bytes at a time: a continuation byte has its top bit set and the next one clear. Each
// byte of `lanes` counts its column, up to 255 words before they are summed.
std::size_t length(std::string_view text) {
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
    std::size_t continuations = 0;
    std::size_t i = 0;
    while (i + 8 <= text.size()) {
        std::uint64_t lanes = 0;
        for (int n = 0; n < 255 && i + 8 <= text.size(); ++n, i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            // The shift brings each byte's second-highest bit under its top bit; what spills into
            // the neighbouring byte is masked off. For E4 BD A0 the lanes gain 0, 1 and 1.
            lanes += (word & ~(word << 1) & kTopBits) >> 7;
        }
        // Adjacent lanes are added into 16-bit fields of at most 510. The multiplication gathers
        // all four in the top field, at most 2040, so nothing overflows.
        const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
        continuations += static_cast<std::size_t>((pairs * 0x0001000100010001ULL) >> 48);
    }
    for (; i < text.size(); ++i) continuations += is_continuation(text[i]);
    return text.size() - continuations;
}

// For a three-byte character followed by "a", count 1 gives 3 and count 2 gives 4.
std::size_t offset_of(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    while (pos < text.size() && count > 0) {
        ++pos;
        while (pos < text.size() && is_continuation(text[pos])) ++pos;
        --count;
    }
    return pos;
}

std::string_view first(std::string_view text, std::size_t count) {
    return text.substr(0, offset_of(text, count));
}

std::string_view last(std::string_view text, std::size_t count) {
    std::size_t pos = text.size();
    while (pos > 0 && count > 0) {
        --pos;
        while (pos > 0 && is_continuation(text[pos])) --pos;
        --count;
    }
    return text.substr(pos);
}

// The caller must ensure pos < text.size(), since the first byte is read unchecked.
char32_t next(std::string_view text, std::size_t& pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (p[pos] < 0x80) return p[pos++];
    utf8proc_int32_t cp = 0xFFFD;
    const auto used =
        utf8proc_iterate(p + pos, static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
    // A failed decode still moves one byte, so loops over the text always end.
    pos += used > 0 ? static_cast<std::size_t>(used) : 1;
    return used > 0 ? static_cast<char32_t>(cp) : U'\uFFFD';
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view strip_slowly(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t pos = begin;
        if (!is_white_space(next(text, pos))) break;
        begin = pos;
    }
    // For text that is all white space begin is already at the end, so the second loop does not
    // run and the result is empty.
    std::size_t end = text.size();
    while (end > begin) {
        // Steps back to the first byte of the last code point, but never before begin.
        std::size_t start = end - 1;
        while (start > begin && is_continuation(text[start])) --start;
        std::size_t pos = start;
        if (!is_white_space(next(text, pos))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace genestitch::utf8
