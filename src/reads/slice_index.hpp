#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "base/hashing.hpp"
#include "reference/slices.hpp"

namespace genestitch {

struct Occurrence {
    std::uint32_t gene;   // index into SliceTable::genes
    std::uint32_t slice;  // index into that gene's slices (slice number - 1)
    std::uint32_t pos;    // byte offset in the read
};

// Finds every occurrence of every slice in a read in one pass over its bytes: a hash of each
// k-byte window is checked against a prefilter of slice hashes, and only a pass is looked up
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
    // The same for occurrences that start at `pos` (within the read).
    void find_at(std::string_view read, std::size_t pos, std::vector<Occurrence>& out) const {
        if (refs_.empty()) return;
        const std::uint64_t hash = hash_of(read.data() + pos);
        if (blocked_ ? may_start_slice<true>(prefilter_.data(), word_shift_, hash)
                     : may_start_slice<false>(prefilter_.data(), word_shift_, hash))
            add_slices_at(read, pos, hash, out);
    }
    std::size_t width() const { return width_; }

  private:
    struct Ref {
        const char* data;  // the slice's bytes, so that a candidate is compared without lookups
        std::uint32_t size;
        std::uint32_t gene;
        std::uint32_t slice;
    };
    // The slices whose hashes share a probe run and their low half: candidates only, as every
    // one is compared in full, so twelve bytes a bucket keep a panel's table small.
    struct Bucket {
        std::uint32_t tag = 0;    // the low half of the hashes
        std::uint32_t first = 0;  // into refs_
        std::uint32_t count = 0;  // 0: empty bucket
    };

    // A window's hash from its own bytes, eight at a time (the last word may overlap the one
    // before), so that windows are hashed independently of each other. Only its top bits are
    // used, which the multiplies alone mix well: no xorshift in the scan's inner loop.
    std::uint64_t hash_of(const char* bytes) const {
        constexpr std::uint64_t kMul = hashing::kGolden;
        std::uint64_t h = width_;
        if (width_ < 8) {
            for (std::size_t i = 0; i < width_; ++i)
                h = (h ^ static_cast<unsigned char>(bytes[i])) * kMul;
            return h;
        }
        std::uint64_t word;
        for (std::size_t i = 0; i + 8 < width_; i += 8) {
            std::memcpy(&word, bytes + i, 8);
            h = (h ^ word) * kMul;
        }
        std::memcpy(&word, bytes + width_ - 8, 8);
        return (h ^ word) * hashing::kMixer;
    }
    // One bit, or four, from the hash's well-mixed upper part, below the bits that choose the word.
    // Static, so that the scan keeps the prefilter's address and shift in registers.
    template <bool Blocked>
    static std::uint64_t prefilter_mask(int word_shift, std::uint64_t hash) {
        const std::uint64_t h = hash << (64 - word_shift);
        if constexpr (!Blocked) return std::uint64_t{1} << (h >> 58);
        return hashing::four_bits_of_word(hash, word_shift);
    }
    template <bool Blocked>
    static bool may_start_slice(const std::uint64_t* words, int word_shift, std::uint64_t hash) {
        if constexpr (!Blocked) {
            const std::uint64_t bit = hash >> (word_shift - 6);
            return (words[bit >> 6] >> (bit & 63)) & 1u;
        }
        const std::uint64_t mask = prefilter_mask<true>(word_shift, hash);
        return (words[hash >> word_shift] & mask) == mask;
    }
    template <bool Blocked>
    void scan(std::string_view read, std::vector<Occurrence>& out) const;
    std::size_t bucket_at(std::uint64_t hash) const;
    // Appends the slices that start at `pos`, whose window hash passed the prefilter.
    void add_slices_at(std::string_view read, std::size_t pos, std::uint64_t hash,
                       std::vector<Occurrence>& out) const;

    std::size_t width_;  // window length in bytes (k)
    ZeroedArray<std::uint64_t> prefilter_;
    int word_shift_ = 64;   // the top 64 - word_shift_ bits of a hash choose its word
    bool blocked_ = false;  // four bits per slice, or one
    ZeroedArray<Ref> refs_;
    ZeroedArray<Bucket> buckets_;
    int bucket_shift_ = 64;
};

}  // namespace genestitch
