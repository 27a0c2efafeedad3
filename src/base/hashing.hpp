#pragma once
// What the hot tables share: the multiply-xorshift hash, the blocked Bloom filter's bits, the
// sizing of a power-of-two table and its linear probing.
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace genestitch::hashing {

// The two odd multipliers every hash here draws on: 2^64 over the golden ratio, and MurmurHash3's
// finaliser constant. A multiply carries each bit of a word into all the bits above it.
inline constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
inline constexpr std::uint64_t kMixer = 0xC2B2AE3D27D4EB4FULL;

// One step of the multiply-xorshift hash: the word folded in, then the high bits folded down,
// so that the low bits, which choose a slot, depend on the whole word too.
constexpr std::uint64_t fold(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kGolden;
    return hash ^ (hash >> 29);
}

// A text's hash, eight bytes at a time.
inline std::uint64_t hash_text(std::string_view text) {
    std::uint64_t hash = text.size() * kGolden;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = fold(hash, word);
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, text.data() + i, text.size() - i);
    return fold(hash, rest);
}

// A blocked Bloom filter's four bits in one 64-bit word, from the hash's bits just below the
// `64 - word_shift` top ones that choose the word.
constexpr std::uint64_t four_bits_of_word(std::uint64_t hash, int word_shift) {
    const std::uint64_t h = hash << (64 - word_shift);
    return (std::uint64_t{1} << (h >> 58)) | (std::uint64_t{1} << ((h >> 52) & 63)) |
           (std::uint64_t{1} << ((h >> 46) & 63)) | (std::uint64_t{1} << ((h >> 40) & 63));
}

// The bits of the smallest power of two that holds `wanted`, within [fewest, most].
constexpr int table_bits(std::size_t wanted, int fewest, int most = 62) {
    int bits = fewest;
    while (bits < most && (std::size_t{1} << bits) < wanted) ++bits;
    return bits;
}

// Linear probing in a power-of-two table that always keeps a free slot: the first slot from
// `start` on for which `stop` holds (a free slot must be one).
template <typename Slots, typename Stop>
std::size_t probe(const Slots& slots, std::size_t start, const Stop& stop) {
    assert(std::has_single_bit(slots.size()));
    const std::size_t mask = slots.size() - 1;
    std::size_t at = start & mask;
    for ([[maybe_unused]] std::size_t probes = 1; !stop(slots[at]); ++probes) {
        assert(probes < slots.size() && "a probed table keeps a free slot");
        at = (at + 1) & mask;
    }
    return at;
}

}  // namespace genestitch::hashing
