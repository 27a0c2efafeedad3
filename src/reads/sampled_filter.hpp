#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "reference/slices.hpp"

namespace genestitch {

// Says "no" at once for most reads that hold no slice, looking at one 12-byte stretch in every
// k − 11 bytes instead of at every k-byte window: an occurrence of a slice spans k − 11
// consecutive stretch starts, one of them sampled, and the table holds (hashed) every stretch of
// every slice, whatever its bytes. Collisions only let a read through to the full test. (Twelve
// letters: there are only 4^8 stretches of eight nucleotides, so eight would pass nearly all.)
class SampledFilter {
  public:
    explicit SampledFilter(const SliceTable& table);

    // False only when no slice can occur in `read`.
    bool may_hold_slice(std::string_view read) const { return sampled_hits(read) != 0; }

    // Bit i set: the i-th sampled stretch (at i * step()) is in the table. A slice can occur only
    // at a start within step() bytes before a sampled stretch that is. All bits set: anywhere
    // (no filter, or more than 64 samples).
    std::uint64_t sampled_hits(std::string_view read) const {
        if (read.size() < width_) return 0;
        if (!enabled_ || read.size() > 64 * step_) return ~std::uint64_t{0};
        std::uint64_t hits = 0;
        std::uint64_t sample = 1;
        for (std::size_t at = 0; at + kStretch <= read.size(); at += step_, sample <<= 1) {
            const std::uint64_t bit = slot(read.data() + at);
            if ((bits_[bit >> 6] >> (bit & 63)) & 1u) hits |= sample;
        }
        return hits;
    }
    std::size_t step() const { return step_; }

  private:
    static constexpr std::size_t kStretch = 12;
    std::uint64_t slot(const char* bytes) const {
        std::uint64_t head;
        std::uint32_t tail;
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + 8, 4);
        return ((head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xC2B2AE3D27D4EB4FULL)) >> shift_;
    }

    bool enabled_ = false;
    std::size_t width_ = 0;  // k: no slice is shorter in bytes
    std::size_t step_ = 0;   // k − 11
    int shift_ = 64;
    std::vector<std::uint64_t> bits_;
};

}  // namespace genestitch
