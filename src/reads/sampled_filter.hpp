#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "base/hashing.hpp"
#include "reference/slices.hpp"

namespace genestitch {

// For each byte: one bit in quarter `first` of a 64-bit word (its low four bits say which) and
// one in the quarter after it (its high four bits).
constexpr std::array<std::uint64_t, 256> quarter_bits(unsigned first) {
    std::array<std::uint64_t, 256> bits{};
    for (unsigned i = 0; i < bits.size(); ++i)
        bits[i] = (std::uint64_t{1} << (16 * first + (i & 15))) |
                  (std::uint64_t{1} << (16 * (first + 1) + (i >> 4)));
    return bits;
}

// Says "no" at once for most reads that hold no slice, looking at one s-byte stretch in every
// k − s + 1 bytes instead of at every k-byte window: an occurrence of a slice spans k − s + 1
// consecutive stretch starts, one of them sampled, and the table holds (hashed) every stretch of
// every slice, whatever its bytes. Collisions only let a read through to the full test. Stretches
// are 12 bytes (there are only 4^8 stretches of eight nucleotides, so eight would pass nearly
// all), kept in a bitmap; a panel of megabases holds every tenth of the 4^12 nucleotide stretches,
// so there they are 15 bytes, kept in a register-blocked Bloom filter. Its probes are a panel's
// cost: 15 bytes rather than 16 sample every fourth byte rather than every third, each probe's
// four bits come from two small tables, and the filter is kept small enough for the cache.
// A second, coarser table says for a sampled stretch at which offsets of a slice it stands, so
// that a read is checked only at the starts those offsets give, not at every window near it.
class SampledFilter {
  public:
    // With `with_reverse_strand` a read also passes when its reverse complement may hold a slice,
    // which reverse_strand_may_hold_slice() then tells.
    explicit SampledFilter(const SliceTable& table, bool with_reverse_strand = false);

    // Bit i set: the i-th sampled stretch (at i * step()) is in the table. A slice can occur only
    // at a start within step() bytes before a sampled stretch that is. All bits set: anywhere
    // (no filter, or more than 64 samples).
    std::uint64_t sampled_hits(std::string_view read) const {
        if (read.size() < width_) return 0;
        if (!enabled_ || read.size() > 64 * step_) return ~std::uint64_t{0};
        return wide_ ? wide_hits(read) : narrow_hits(read);
    }
    std::size_t step() const { return step_; }

    // For a sampled stretch the filter knows (on). Bit o set: the stretch sampled at sample *
    // step() may stand at offset o of a slice's first k bytes, so that a slice may start o bytes
    // before it. Every offset that can be is set.
    std::uint32_t start_offsets(std::string_view read, std::size_t sample) const {
        return offsets_[offsets_slot(sample_hash(read, sample))];
    }

    // Given the read's sampled_hits(): false only when its reverse complement holds no slice, as
    // no sampled stretch stands where a slice's reverse complement has one.
    bool reverse_strand_may_hold_slice(std::string_view read, std::uint64_t sampled) const {
        if (sampled == ~std::uint64_t{0} || reverse_offsets_.empty()) return true;
        for (std::uint64_t rest = sampled; rest != 0; rest &= rest - 1) {
            const auto sample = static_cast<std::size_t>(std::countr_zero(rest));
            if (reverse_offsets_[offsets_slot(sample_hash(read, sample))] != 0) return true;
        }
        return false;
    }

  private:
    static constexpr std::size_t kStretch = 12;
    static constexpr std::size_t kWideStretch = 15;

    void build_wide(std::span<const std::string_view> slices);

    std::uint64_t narrow_hits(std::string_view read) const {
        std::uint64_t hits = 0;
        std::uint64_t sample = 1;
        for (std::size_t at = 0; at + kStretch <= read.size(); at += step_, sample <<= 1) {
            const std::uint64_t bit = slot(read.data() + at);
            if ((bits_[bit >> 6] >> (bit & 63)) & 1u) hits |= sample;
        }
        return hits;
    }
    // The words of a megabase panel's filter live in L2 or L3: all of a read's are asked for
    // before any is tested.
    std::uint64_t wide_hits(std::string_view read) const {
        std::uint64_t hashes[64];
        std::size_t n = 0;
        for (std::size_t at = 0; at + kWideStretch <= read.size(); at += step_) {
            hashes[n] = wide_hash(read.data() + at);
            __builtin_prefetch(&bits_[hashes[n] >> shift_]);
            ++n;
        }
        std::uint64_t hits = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t mask = wide_mask(hashes[i]);
            if ((bits_[hashes[i] >> shift_] & mask) == mask) hits |= std::uint64_t{1} << i;
        }
        return hits;
    }
    static std::uint64_t narrow_hash(const char* bytes) {
        std::uint64_t head;
        std::uint32_t tail;
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + 8, 4);
        return (head * hashing::kGolden) ^ (tail * hashing::kMixer);
    }
    std::uint64_t slot(const char* bytes) const { return narrow_hash(bytes) >> shift_; }
    std::size_t offsets_slot(std::uint64_t hash) const {
        return static_cast<std::size_t>((hash * 0xD6E8FEB86659FD93ULL) >> offsets_shift_);
    }
    std::uint64_t sample_hash(std::string_view read, std::size_t sample) const {
        const char* stretch = read.data() + sample * step_;
        return wide_ ? wide_hash(stretch) : narrow_hash(stretch);
    }
    ZeroedArray<std::uint16_t> offsets_of(std::span<const std::string_view> slices) const;
    void build_offsets(std::span<const std::string_view> slices, std::size_t forward);
    static std::uint64_t wide_hash(const char* bytes) {
        std::uint64_t head, tail;  // overlapping by a byte
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + kWideStretch - 8, 8);
        const std::uint64_t h = (head * hashing::kGolden) ^ (tail * hashing::kMixer);
        return h ^ (h >> 29);
    }
    // One bit in each 16-bit quarter of the word, from the 16 bits of the hash below those that
    // choose it: two lookups in place of four variable shifts, and never fewer than four bits.
    std::uint64_t wide_mask(std::uint64_t hash) const {
        const std::uint64_t below_word = hash << (64 - shift_);
        return kLowQuarters[below_word >> 56] | kHighQuarters[(below_word >> 48) & 0xFF];
    }
    static constexpr auto kLowQuarters = quarter_bits(0);
    static constexpr auto kHighQuarters = quarter_bits(2);

    bool enabled_ = false;
    bool wide_ = false;      // 15-byte stretches in a blocked filter; shift_ then chooses its word
    std::size_t width_ = 0;  // k: no slice is shorter in bytes
    std::size_t step_ = 0;   // k − s + 1
    int shift_ = 64;
    ZeroedArray<std::uint64_t> bits_;
    ZeroedArray<std::uint16_t> offsets_;          // of the slices
    ZeroedArray<std::uint16_t> reverse_offsets_;  // of their reverse complements
    int offsets_shift_ = 64;
};

}  // namespace genestitch
