#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reads/evidence_reads.hpp"
#include "reference/slices.hpp"
#include "sample/read_alignment.hpp"

namespace genestitch {

// A read placed on one gene it holds slices of.
struct GenePlacement {
    std::uint32_t gene = 0;
    bool reverse = false;  // its reverse complement lies on the gene
    ReadPlacement placement;
};

// The genes' sequences as the slice table holds them: its slices, one after another.
std::vector<std::string> gene_sequences(const SliceTable& table);

// Places each read on every gene it holds a slice of, on the strand that holds them: the slices'
// exact places are the seeds, the aligner does the rest. One per thread.
class ReadPlacer {
  public:
    // `table`, `genes` (gene_sequences of it) and `slices` (a collector of the table's slices on
    // both strands, shared by every placer) must outlive the placer.
    ReadPlacer(const SliceTable& table, const std::vector<std::string>& genes,
               const HitCollector& slices)
        : table_(table), genes_(genes), slices_(slices) {}
    // The read's placements, best score first; none where no strand holds a slice that aligns.
    void place(const EvidenceRead& read, std::vector<GenePlacement>& out);
    // The strand `place` aligned for a placement: the read, or its reverse complement.
    std::string_view strand(const EvidenceRead& read, bool reverse) const {
        return reverse ? std::string_view(reversed_) : read.sequence;
    }

  private:
    void place_strand(std::string_view strand, bool reverse, std::vector<GenePlacement>& out);

    const SliceTable& table_;
    const std::vector<std::string>& genes_;
    const HitCollector& slices_;
    ReadAligner aligner_;
    std::vector<Occurrence> occurrences_;
    std::vector<Seed> seeds_;
    std::string reversed_;
};

// The mapping quality of a read's best placement beside its second best on another gene: 60
// where it has no other, 0 where another is as good.
std::uint8_t mapping_quality(const std::vector<GenePlacement>& placements);

}  // namespace genestitch
