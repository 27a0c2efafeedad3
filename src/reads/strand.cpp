/*
 * Gives the opposite strand of a sequence and tests it for U. Both forms of reverse_complement use
 * one byte table built at compile time, and the returning form wraps the one that fills a caller's
 * string from the back. ASCII text takes a plain byte loop, other text goes one code point at a
 * time.
 */
#include "reads/strand.hpp"

#include <array>

#include "text/utf8.hpp"

namespace genestitch {

namespace {

constexpr std::array<char, 256> complement_table() {
    std::array<char, 256> table{};
    // Each byte first maps to itself, so that N and the rest pass through. U gives A but A gives
    // T, so complementing twice turns U into T.
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(c);
    constexpr std::string_view from = "ATCGUatcgu", to = "TAGCAtagca";
    for (std::size_t i = 0; i < from.size(); ++i)
        table[static_cast<unsigned char>(from[i])] = to[i];
    return table;
}
constexpr std::array<char, 256> kComplement = complement_table();

}  // namespace

void reverse_complement(std::string_view text, std::string& out) {
    // `text` must not view `out`: resizing it and writing from the back would destroy bytes still
    // to be read.
    out.resize(text.size());
    if (utf8::is_ascii(text)) {
        for (std::size_t i = 0, n = text.size(); i < n; ++i)
            out[n - 1 - i] = kComplement[static_cast<unsigned char>(text[i])];
        return;
    }
    // A code point keeps its bytes in order; only ASCII letters have a complement.
    std::size_t end = text.size();
    // For the five bytes of "A《C", T goes to byte 4, the bracket to bytes 1 to 3 and G to byte 0.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && utf8::is_continuation(text[next])) ++next;
        const std::size_t bytes = next - i;
        end -= bytes;
        if (bytes == 1)
            out[end] = kComplement[static_cast<unsigned char>(text[i])];
        else
            text.copy(out.data() + end, bytes, i);
        i = next;
    }
}

bool holds_u(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        // Lower case is upper case with 0x20; a byte of x equal to 0 was a U or u.
        const std::uint64_t x = (word | 0x2020202020202020ULL) ^ (kOnes * 'u');
        // A borrow starts only at a zero byte, so a false flag needs a true one below it and the
        // test of the whole word is exact.
        if (((x - kOnes) & ~x & kHighs) != 0) return true;
    }
    for (; at < text.size(); ++at)
        if ((text[at] | 0x20) == 'u') return true;
    return false;
}

std::string reverse_complement(std::string_view text) {
    std::string out;
    reverse_complement(text, out);
    return out;
}

}  // namespace genestitch
