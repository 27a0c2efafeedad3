#include "reads/sampled_filter.hpp"

#include <cmath>
#include <string>

#include "reads/strand.hpp"

namespace genestitch {

namespace {

// About 1 bit in 256 set: a 150-byte read of other text then passes in about one case of 20.
constexpr std::size_t kBitsPerStretch = 256;
// 2^20 bits (128 KiB) at least, 2^28 (32 MiB) at most; past that the filter would pass most reads
// and is left out.
constexpr int kFewestBits = 20;
constexpr int kMostBits = 28;
constexpr double kWorthwhile = 0.5;

// The chance that a 150-byte read of other text passes, where each sample passes with `fill`.
double passing(double fill, std::size_t step) {
    return 1 - std::pow(1 - fill, 150.0 / static_cast<double>(step));
}

std::size_t stretches_of(std::span<const std::string_view> slices, std::size_t stretch) {
    std::size_t stretches = 0;
    for (const std::string_view slice : slices) stretches += slice.size() - stretch + 1;
    return stretches;
}

// A blocked filter of 24 to 48 bits per stretch (a power of two), four of them set: at most about
// one sample in 1,000 passes. The scan waits on its words: a table twice as large (8 MB for a
// 5-Mb panel) lets 30 % fewer reads on to the full test but is slower whenever other work
// shares the cache.
constexpr std::size_t kWideBitsPerStretch = 24;
constexpr double kWideCollisions = 0.001;
// Twelve-byte stretches while a read of other text passes in fewer than one case of 10.
constexpr double kNarrowEnough = 0.1;
// The offsets table: an entry per stretch a slice can start with, 2^16 to 2^22 of them. A
// collision costs a look in the slice index; twice the entries cost more in cache misses.
constexpr std::size_t kOffsetEntriesPerStretch = 1;
constexpr int kFewestOffsetBits = 16;
constexpr int kMostOffsetBits = 22;
constexpr std::size_t kMostOffsets = 16;  // the bits of an entry

}  // namespace

SampledFilter::SampledFilter(const SliceTable& table, bool with_reverse_strand)
    : width_(static_cast<std::size_t>(table.k)) {
    // A step's offsets must fit an entry of the offsets table (slices of up to 27 letters).
    if (width_ < kStretch || width_ - kStretch + 1 > kMostOffsets) return;
    // A read of the other strand holds a slice's reverse complement: its stretches are entered
    // too, so that one pass over a read tells whether either strand may hold a slice.
    std::size_t forward = 0;
    for (const GeneSlices& gene : table.genes) forward += gene.slices.size();
    // In one block, from huge pages where the system has them: a panel's hundreds of thousands of
    // slices would otherwise cost a page fault every 4 KiB.
    ZeroedArray<std::string_view> list(with_reverse_strand ? 2 * forward : forward);
    std::size_t n = 0;
    for (const GeneSlices& gene : table.genes)
        for (const Slice& slice : gene.slices) list[n++] = slice.sequence;
    std::vector<std::string> reversed;
    reversed.reserve(with_reverse_strand ? forward : 0);  // never moved: the list views them
    if (with_reverse_strand)
        for (std::size_t i = 0; i < forward; ++i)
            list[n++] = reversed.emplace_back(reverse_complement(list[i]));
    const std::span<const std::string_view> slices(list.data(), list.size());
    const std::size_t stretches = stretches_of(slices, kStretch);
    if (stretches == 0) return;
    const int bits = hashing::table_bits(stretches * kBitsPerStretch, kFewestBits, kMostBits);
    // A read of other text passes when one of its samples is in the table by chance: a bit that
    // collides, or a stretch of its own that a slice holds too.
    const double fill = static_cast<double>(stretches) / std::ldexp(1.0, bits) +
                        static_cast<double>(stretches) / std::ldexp(1.0, 2 * kStretch);
    const double narrow_passing = passing(fill, width_ - kStretch + 1);
    if (narrow_passing > kNarrowEnough && width_ >= kWideStretch) {
        build_wide(slices);
        if (enabled_) {
            build_offsets(slices, forward);
            return;
        }
    }
    if (narrow_passing > kWorthwhile) return;
    step_ = width_ - kStretch + 1;
    shift_ = 64 - bits;
    bits_ = ZeroedArray<std::uint64_t>((std::size_t{1} << bits) / 64);
    for (const std::string_view slice : slices)
        for (std::size_t at = 0; at + kStretch <= slice.size(); ++at) {
            const std::uint64_t bit = slot(slice.data() + at);
            bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
    enabled_ = true;
    build_offsets(slices, forward);
}

void SampledFilter::build_wide(std::span<const std::string_view> slices) {
    const std::size_t stretches = stretches_of(slices, kWideStretch);
    const std::size_t step = width_ - kWideStretch + 1;
    const double fill =
        kWideCollisions + static_cast<double>(stretches) / std::ldexp(1.0, 2 * kWideStretch);
    if (passing(fill, step) > kWorthwhile) return;
    const int bits = hashing::table_bits(stretches * kWideBitsPerStretch, kFewestBits);
    shift_ = 64 - (bits - 6);
    bits_ = ZeroedArray<std::uint64_t>(std::size_t{1} << (bits - 6));
    for (const std::string_view slice : slices)
        for (std::size_t at = 0; at + kWideStretch <= slice.size(); ++at) {
            const std::uint64_t hash = wide_hash(slice.data() + at);
            bits_[hash >> shift_] |= wide_mask(hash);
        }
    step_ = step;
    wide_ = true;
    enabled_ = true;
}

// An occurrence of a slice holds exactly one sampled stretch, at an offset below step_ of the
// slice's start; the stretches at those offsets of every slice are entered. The slices' reverse
// complements (after the first `forward`) get a table of their own, which tells the strands apart.
void SampledFilter::build_offsets(std::span<const std::string_view> slices, std::size_t forward) {
    offsets_shift_ = 64 - hashing::table_bits(forward * step_ * kOffsetEntriesPerStretch,
                                              kFewestOffsetBits, kMostOffsetBits);
    offsets_ = offsets_of(slices.first(forward));
    if (forward < slices.size()) reverse_offsets_ = offsets_of(slices.subspan(forward));
}

ZeroedArray<std::uint16_t> SampledFilter::offsets_of(
    std::span<const std::string_view> slices) const {
    ZeroedArray<std::uint16_t> offsets(std::size_t{1} << (64 - offsets_shift_));
    const std::size_t stretch = wide_ ? kWideStretch : kStretch;
    for (const std::string_view slice : slices)
        for (std::size_t at = 0; at < step_ && at + stretch <= slice.size(); ++at) {
            const char* bytes = slice.data() + at;
            const std::uint64_t hash = wide_ ? wide_hash(bytes) : narrow_hash(bytes);
            offsets[offsets_slot(hash)] |= static_cast<std::uint16_t>(1u << at);
        }
    return offsets;
}

}  // namespace genestitch
