#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "reads/arena.hpp"
#include "reference/slices.hpp"

namespace genestitch {

struct Occurrence {
    std::uint32_t gene;   // index into SliceTable::genes
    std::uint32_t slice;  // index into that gene's slices (slice number - 1)
    std::uint32_t pos;    // byte offset in the read
};

// Finds every occurrence of every slice in a read in one pass over its bytes: a rolling hash of
// each k-byte window is checked against a prefilter of slice hashes, and only a pass is looked up
// and compared in full. Any bytes work, not only nucleotide letters. The prefilter is a bitmap
// of 128 bits per slice while that fits a core's L2 cache; for larger panels it sets four bits of
// one 64-bit word per slice (a register-blocked Bloom filter) at 16 bits per slice, which still
// fits and lets about one window in 300 through, for a few more instructions per window. The
// index points into the table's slices, which must outlive it.
class SliceIndex {
  public:
    explicit SliceIndex(const SliceTable& table);

    // Appends the occurrences of all slices in `read` to `out`, ordered by position.
    void find_all(std::string_view read, std::vector<Occurrence>& out) const;
    // The same for occurrences that start from `first` to `last` (both within the read).
    void find_starting(std::string_view read, std::size_t first, std::size_t last,
                       std::vector<Occurrence>& out) const;
    std::size_t width() const { return width_; }

  private:
    struct Ref {
        const char* data;  // the slice's bytes, so that a candidate is compared without lookups
        std::uint32_t size;
        std::uint32_t gene;
        std::uint32_t slice;
    };
    struct Bucket {
        std::uint64_t hash = 0;
        std::uint32_t first = 0;  // into refs_
        std::uint32_t count = 0;  // 0: empty bucket
    };

    std::uint64_t hash_of(const char* bytes) const;
    // One bit, or four, from the hash's well-mixed upper part, below the bits that choose the word.
    template <bool Blocked>
    std::uint64_t prefilter_mask(std::uint64_t hash) const {
        const std::uint64_t h = hash << (64 - word_shift_);
        if constexpr (!Blocked) return std::uint64_t{1} << (h >> 58);
        return (std::uint64_t{1} << (h >> 58)) | (std::uint64_t{1} << ((h >> 52) & 63)) |
               (std::uint64_t{1} << ((h >> 46) & 63)) | (std::uint64_t{1} << ((h >> 40) & 63));
    }
    template <bool Blocked>
    bool may_start_slice(std::uint64_t hash) const {
        if constexpr (!Blocked) {
            const std::uint64_t bit = hash >> (word_shift_ - 6);
            return (prefilter_[bit >> 6] >> (bit & 63)) & 1u;
        }
        const std::uint64_t mask = prefilter_mask<true>(hash);
        return (prefilter_[hash >> word_shift_] & mask) == mask;
    }
    template <bool Blocked>
    void scan(std::string_view read, std::size_t first, std::size_t last,
              std::vector<Occurrence>& out) const;
    std::size_t bucket_at(std::uint64_t hash) const;
    const Bucket* find_bucket(std::uint64_t hash) const;

    std::size_t width_;        // window length in bytes (k)
    std::uint64_t top_power_;  // B^(width - 1)
    ZeroedArray<std::uint64_t> prefilter_;
    int word_shift_ = 64;   // the top 64 - word_shift_ bits of a hash choose its word
    bool blocked_ = false;  // four bits per slice, or one
    ZeroedArray<Ref> refs_;
    ZeroedArray<Bucket> buckets_;
    int bucket_shift_ = 64;
};

}  // namespace genestitch
