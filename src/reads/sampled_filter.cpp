#include "reads/sampled_filter.hpp"

#include <cmath>

namespace genestitch {

namespace {

// About 1 bit in 256 set: a 150-byte read of other text then passes in about one case of 20.
constexpr std::size_t kBitsPerStretch = 256;
// 2^20 bits (128 KiB) at least, 2^28 (32 MiB) at most; past that the filter would pass most reads
// and is left out.
constexpr int kFewestBits = 20;
constexpr int kMostBits = 28;
constexpr double kWorthwhile = 0.5;

}  // namespace

SampledFilter::SampledFilter(const SliceTable& table) : width_(static_cast<std::size_t>(table.k)) {
    if (width_ < kStretch) return;
    step_ = width_ - kStretch + 1;
    std::size_t stretches = 0;
    for (const GeneSlices& gene : table.genes)
        for (const Slice& slice : gene.slices) stretches += slice.sequence.size() - kStretch + 1;
    if (stretches == 0) return;
    int bits = kFewestBits;
    while (bits < kMostBits && (std::size_t{1} << bits) < stretches * kBitsPerStretch) ++bits;
    // A read of other text passes when one of its samples is in the table by chance: a bit that
    // collides, or a stretch of its own that a slice holds too (of 4^12 nucleotide stretches, a
    // panel of a few megabases holds every tenth, and the filter would only cost time).
    const double fill = static_cast<double>(stretches) / std::ldexp(1.0, bits) +
                        static_cast<double>(stretches) / std::ldexp(1.0, 2 * kStretch);
    if (1 - std::pow(1 - fill, 150.0 / static_cast<double>(step_)) > kWorthwhile) return;
    shift_ = 64 - bits;
    bits_.assign((std::size_t{1} << bits) / 64, 0);
    for (const GeneSlices& gene : table.genes)
        for (const Slice& slice : gene.slices)
            for (std::size_t at = 0; at + kStretch <= slice.sequence.size(); ++at) {
                const std::uint64_t bit = slot(slice.sequence.data() + at);
                bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
            }
    enabled_ = true;
}

}  // namespace genestitch
