#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "base/text_arena.hpp"
#include "reads/hit_collector.hpp"

namespace genestitch {

// A read of a clean-data file that holds a slice of some gene on either strand, with its quality
// line where it has one as long as the read (else empty).
struct EvidenceRead {
    std::string_view header;
    std::string_view sequence;
    std::string_view quality;
};

// The reads of one file that a sample's evidence places on their genes: every read holding one
// slice or more, on either strand, whatever strands the pass's own search takes. Found during the
// pass's reading, beside its own search, and kept in file order.
class EvidenceReads {
  public:
    // `table` must outlive this; its slices are searched on both strands.
    explicit EvidenceReads(const SliceTable& table)
        : collector_(table, /*keep_marked_text=*/false, Strands::both) {}

    // Every read of the file, in order; `quality` after it, when its record has one. A read the
    // pass's own search has found a hit is taken without searching it again.
    void consider(std::string_view header, std::string_view sequence, bool hit = false);
    void quality(std::string_view quality);

    std::size_t size() const { return reads_.size(); }
    const EvidenceRead& operator[](std::size_t i) const { return reads_[i]; }
    // The slices' occurrences in one strand of a read, grouped by gene.
    void occurrences_in(std::string_view strand, std::vector<Occurrence>& out) const {
        collector_.occurrences_in(strand, out);
    }

  private:
    HitCollector collector_;
    Arena texts_;
    BlockArray<EvidenceRead> reads_;
    bool last_taken_ = false;  // the read before the quality line was kept
};

}  // namespace genestitch
