#include "reads/slice_index.hpp"

#include <algorithm>
#include <cstring>

namespace genestitch {

namespace {
constexpr std::uint64_t kBase = 0x9E3779B97F4A7C15ULL;  // odd, so the top bits mix every byte
// The prefilter: 2^20 bits at least; 128 per slice as a bitmap up to 2^23 bits (a core's L2
// cache: a window is tested at every byte of a read), past that 16 per slice, blocked.
constexpr int kPrefilterBits = 20;
constexpr int kPlainBitmapBits = 23;
constexpr std::size_t kBitmapBitsPerSlice = 128;
constexpr std::size_t kBlockedBitsPerSlice = 16;

int shift_for(std::size_t entries, int min_bits) {
    int bits = min_bits;
    while ((std::size_t{1} << bits) < entries * 2) ++bits;
    return 64 - bits;
}
}  // namespace

SliceIndex::SliceIndex(const SliceTable& table)
    : table_(table), width_(static_cast<std::size_t>(table.k)), top_power_(1) {
    for (std::size_t i = 1; i < width_; ++i) top_power_ *= kBase;
    for (std::uint32_t g = 0; g < table.genes.size(); ++g) {
        const auto& slices = table.genes[g].slices;
        for (std::uint32_t s = 0; s < slices.size(); ++s)
            refs_.push_back({hash_of(slices[s].sequence.data()), g, s});
    }
    // Same hash together; within a hash, gene order then slice order.
    std::stable_sort(refs_.begin(), refs_.end(),
                     [](const Ref& a, const Ref& b) { return a.hash < b.hash; });

    blocked_ = refs_.size() * kBitmapBitsPerSlice > (std::size_t{1} << kPlainBitmapBits);
    const std::size_t bits_per_slice = blocked_ ? kBlockedBitsPerSlice : kBitmapBitsPerSlice;
    int prefilter_bits = kPrefilterBits;
    while ((std::size_t{1} << prefilter_bits) < refs_.size() * bits_per_slice) ++prefilter_bits;
    word_shift_ = 64 - (prefilter_bits - 6);
    prefilter_.assign(std::size_t{1} << (prefilter_bits - 6), 0);
    bucket_shift_ = shift_for(refs_.size(), 4);
    buckets_.assign(std::size_t{1} << (64 - bucket_shift_), Bucket{});
    const std::size_t mask = buckets_.size() - 1;
    for (std::uint32_t i = 0; i < refs_.size();) {
        std::uint32_t j = i;
        while (j < refs_.size() && refs_[j].hash == refs_[i].hash) ++j;
        const std::uint64_t hash = refs_[i].hash;
        prefilter_[hash >> word_shift_] |=
            blocked_ ? prefilter_mask<true>(hash) : prefilter_mask<false>(hash);
        std::size_t at = hash >> bucket_shift_;
        while (buckets_[at].count != 0) at = (at + 1) & mask;
        buckets_[at] = {hash, i, j - i};
        i = j;
    }
}

std::uint64_t SliceIndex::hash_of(const char* bytes) const {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < width_; ++i) h = h * kBase + static_cast<unsigned char>(bytes[i]);
    return h;
}

const SliceIndex::Bucket* SliceIndex::find_bucket(std::uint64_t hash) const {
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t at = hash >> bucket_shift_;; at = (at + 1) & mask) {
        const Bucket& bucket = buckets_[at];
        if (bucket.count == 0) return nullptr;
        if (bucket.hash == hash) return &bucket;
    }
}

void SliceIndex::find_all(std::string_view read, std::vector<Occurrence>& out) const {
    if (refs_.empty() || read.size() < width_) return;
    find_starting(read, 0, read.size() - width_, out);
}

void SliceIndex::find_starting(std::string_view read, std::size_t first, std::size_t last_start,
                               std::vector<Occurrence>& out) const {
    if (refs_.empty()) return;
    if (blocked_)
        scan<true>(read, first, last_start, out);
    else
        scan<false>(read, first, last_start, out);
}

template <bool Blocked>
void SliceIndex::scan(std::string_view read, std::size_t first, std::size_t last_start,
                      std::vector<Occurrence>& out) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(read.data());
    std::uint64_t h = hash_of(read.data() + first);
    for (std::size_t pos = first;; ++pos) {
        if (may_start_slice<Blocked>(h)) {
            if (const Bucket* bucket = find_bucket(h)) {
                for (std::uint32_t r = bucket->first; r < bucket->first + bucket->count; ++r) {
                    const Ref& ref = refs_[r];
                    const std::string& seq = table_.genes[ref.gene].slices[ref.slice].sequence;
                    if (seq.size() <= read.size() - pos &&
                        std::memcmp(seq.data(), bytes + pos, seq.size()) == 0)
                        out.push_back({ref.gene, ref.slice, static_cast<std::uint32_t>(pos)});
                }
            }
        }
        if (pos == last_start) break;
        h = (h - bytes[pos] * top_power_) * kBase + bytes[pos + width_];
    }
}

}  // namespace genestitch
