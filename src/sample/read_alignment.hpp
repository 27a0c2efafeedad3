#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sample/placed_read.hpp"

// Where a read that holds exact slices of a gene lies on it: the slices' places fix the stretch
// of gene to look at, and the read is aligned to that stretch with minimap2's short-read scoring,
// so that the alignment file and the pileup show what a mapper's would.

struct parasail_matrix;

namespace genestitch {

// One exact stretch shared by the read and the gene: read[read_offset, +length) equals
// gene[gene_offset, +length).
struct Seed {
    std::uint32_t read_offset = 0;
    std::uint32_t gene_offset = 0;
    std::uint32_t length = 0;
};

// minimap2's -x sr scoring (-A2 -B8 -O12 -E2, --score-N 1, end bonus 10), but with one gap cost:
// a gap of k bases costs kGapOpen + k * kGapExtend at any length, where minimap2 caps it at
// 24 + k from 13 bases on. A read end that the alignment reaches earns kEndBonus, so a mismatch
// near the end stays a mismatch where a mapper would keep it; where keeping and clipping score
// the same, the end is clipped, as minimap2's extension does.
inline constexpr int kMatchScore = 2;
inline constexpr int kMismatchPenalty = 8;
inline constexpr int kUnknownBasePenalty = 1;  // an N of the read against any gene base
inline constexpr int kGapOpen = 12;
inline constexpr int kGapExtend = 2;
inline constexpr int kEndBonus = 10;

// How far beyond the diagonals of its seeds a read's alignment may reach on the gene: gaps the
// seeds do not bracket are found up to about this length.
inline constexpr std::uint32_t kWindowMargin = 64;

struct ReadPlacement {
    std::uint32_t gene_start = 0;  // 0-based gene offset of the first base the alignment covers
    // M, I, D and S only (M for equal and unequal bases alike), as BAM stores them; gaps are
    // shifted as far left as they go without changing the alignment (as VCF and bcftools want).
    // A read end is soft-clipped where it runs off the gene or where it scores too little to
    // keep.
    std::vector<CigarUnit> cigar;
    std::uint32_t edit_distance = 0;  // NM: mismatches (N included), inserted and deleted bases
    // In minimap2's units, end bonus left out: its AS where both agree on the alignment.
    std::int32_t score = 0;
};

// Aligns reads to genes; one per thread, kept across reads so that its buffers are reused.
class ReadAligner {
  public:
    ReadAligner();
    ~ReadAligner();
    ReadAligner(const ReadAligner&) = delete;
    ReadAligner& operator=(const ReadAligner&) = delete;

    // `read` on the gene's strand; `seeds` every place where it holds one of `gene`'s slices
    // exactly (runs on one diagonal may come merged). False where no base of the read aligns
    // (no seeds, or none on the gene).
    bool align(std::string_view gene, std::string_view read, std::span<const Seed> seeds,
               ReadPlacement& placement);

  private:
    parasail_matrix* matrix_;
    std::string query_, target_;
};

// Moves each gap of `placement` left while the alignment stays the same base for base: what
// `align` does to the alignment its library returns, for alignments from elsewhere too.
void left_align_gaps(std::string_view gene, std::string_view read, ReadPlacement& placement);

}  // namespace genestitch
