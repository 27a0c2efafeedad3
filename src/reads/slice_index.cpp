#include "reads/slice_index.hpp"

#include <algorithm>
#include <cstring>

namespace genestitch {

namespace {
// The prefilter: 2^20 bits at least; 128 per slice as a bitmap up to 2^23 bits (a core's L2
// cache: a window is tested at every byte of a read), past that 16 per slice, blocked.
constexpr int kPrefilterBits = 20;
constexpr int kPlainBitmapBits = 23;
constexpr std::size_t kBitmapBitsPerSlice = 128;
constexpr std::size_t kBlockedBitsPerSlice = 16;

// Slices are short: two overlapping 8-byte words compare up to 16 bytes, and longer ones
// (the last slice of a gene) go word by word.
bool same_bytes(const char* slice, const unsigned char* read, std::size_t size) {
    if (size < 8) return std::memcmp(slice, read, size) == 0;
    std::uint64_t a, b, diff = 0;
    std::size_t at = 0;
    for (; at + 8 < size; at += 8) {
        std::memcpy(&a, slice + at, 8);
        std::memcpy(&b, read + at, 8);
        diff |= a ^ b;
    }
    std::memcpy(&a, slice + size - 8, 8);
    std::memcpy(&b, read + size - 8, 8);
    return (diff | (a ^ b)) == 0;
}

// At most two buckets in three taken: linear probing stays short.
int shift_for(std::size_t entries, int min_bits) {
    return 64 - hashing::table_bits(entries + entries / 2, min_bits);
}
}  // namespace

SliceIndex::SliceIndex(const SliceTable& table) : width_(static_cast<std::size_t>(table.k)) {
    std::size_t slices = 0;
    for (const GeneSlices& gene : table.genes) slices += gene.slices.size();
    if (slices == 0) return;
    ZeroedArray<std::uint64_t> hashes(slices);
    std::size_t n = 0;
    for (const GeneSlices& gene : table.genes)
        for (const Slice& slice : gene.slices) hashes[n++] = hash_of(slice.sequence.data());

    blocked_ = slices * kBitmapBitsPerSlice > (std::size_t{1} << kPlainBitmapBits);
    const std::size_t bits_per_slice = blocked_ ? kBlockedBitsPerSlice : kBitmapBitsPerSlice;
    const int prefilter_bits = hashing::table_bits(slices * bits_per_slice, kPrefilterBits);
    word_shift_ = 64 - (prefilter_bits - 6);
    prefilter_ = ZeroedArray<std::uint64_t>(std::size_t{1} << (prefilter_bits - 6));
    bucket_shift_ = shift_for(slices, 4);
    buckets_ = ZeroedArray<Bucket>(std::size_t{1} << (64 - bucket_shift_));

    // Count the slices of each hash, give each bucket its stretch of refs_, then place the slices
    // in table order: within a hash, gene order then slice order.
    ZeroedArray<std::uint32_t> bucket_of(slices);
    for (std::size_t i = 0; i < slices; ++i) {
        const std::uint64_t hash = hashes[i];
        prefilter_[hash >> word_shift_] |= blocked_ ? prefilter_mask<true>(word_shift_, hash)
                                                    : prefilter_mask<false>(word_shift_, hash);
        const std::size_t at = bucket_at(hash);
        if (buckets_[at].count == 0) buckets_[at].tag = static_cast<std::uint32_t>(hash);
        ++buckets_[at].count;
        bucket_of[i] = static_cast<std::uint32_t>(at);
    }
    std::uint32_t first = 0;
    for (std::size_t at = 0; at < buckets_.size(); ++at) {
        buckets_[at].first = first;
        first += buckets_[at].count;
        buckets_[at].count = 0;
    }
    refs_ = ZeroedArray<Ref>(slices);
    std::size_t i = 0;
    for (std::uint32_t g = 0; g < table.genes.size(); ++g) {
        const auto& gene_slices = table.genes[g].slices;
        for (std::uint32_t s = 0; s < gene_slices.size(); ++s, ++i) {
            Bucket& bucket = buckets_[bucket_of[i]];
            const std::string_view sequence = gene_slices[s].sequence;
            refs_[bucket.first + bucket.count++] = {
                sequence.data(), static_cast<std::uint32_t>(sequence.size()), g, s};
        }
    }
}

// The bucket of `hash`: its own, or the first free one after it.
std::size_t SliceIndex::bucket_at(std::uint64_t hash) const {
    const auto tag = static_cast<std::uint32_t>(hash);
    return hashing::probe(buckets_, hash >> bucket_shift_,
                          [tag](const Bucket& b) { return b.count == 0 || b.tag == tag; });
}

void SliceIndex::add_slices_at(std::string_view read, std::size_t pos, std::uint64_t hash,
                               std::vector<Occurrence>& out) const {
    const Bucket& bucket = buckets_[bucket_at(hash)];
    const auto* bytes = reinterpret_cast<const unsigned char*>(read.data()) + pos;
    for (std::uint32_t r = bucket.first; r < bucket.first + bucket.count; ++r) {
        const Ref& ref = refs_[r];
        if (ref.size <= read.size() - pos && same_bytes(ref.data, bytes, ref.size))
            out.push_back({ref.gene, ref.slice, static_cast<std::uint32_t>(pos)});
    }
}

void SliceIndex::find_all(std::string_view read, std::vector<Occurrence>& out) const {
    if (refs_.empty() || read.size() < width_) return;
    if (blocked_)
        scan<true>(read, out);
    else
        scan<false>(read, out);
}

template <bool Blocked>
void SliceIndex::scan(std::string_view read, std::vector<Occurrence>& out) const {
    const std::uint64_t* words = prefilter_.data();
    const int word_shift = word_shift_;
    for (std::size_t pos = 0; pos + width_ <= read.size(); ++pos) {
        const std::uint64_t h = hash_of(read.data() + pos);
        if (may_start_slice<Blocked>(words, word_shift, h)) add_slices_at(read, pos, h, out);
    }
}

}  // namespace genestitch
