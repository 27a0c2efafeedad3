#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "evidence/hgvs.hpp"
#include "sample/allele_verdict.hpp"
#include "sample/pileup.hpp"

namespace genestitch {

// One allele of a sample's gene that its reads show often enough to be judged (kAlleleFloorReads
// and kAlleleFloorShare of the reads at its place), with the verdict on it.
struct AlleleCall {
    Change change;
    AlleleCounts counts;          // the pileup's
    std::uint32_t depth = 0;      // reads spanning the place where the change starts
    std::uint32_t fragments = 0;  // the same, mates counted once
    double share = 0;             // counts.reads over depth
    AlleleVerdict verdict;
};

// A sample's gene and the alleles of it judged.
struct GeneAlleles {
    std::string sample;
    std::string gene_id;
    std::string_view gene;  // its sequence, as long as the evidence is
    std::vector<AlleleCall> calls;
    const GenePileup* pileup = nullptr;  // the sample's reads on it, as long as the evidence is
    // The reads behind the pileup, and the gene's index among them.
    const PileupBuilder* reads = nullptr;
    std::uint32_t gene_index = 0;
    // Changed starts and ends that the slices judge real and the pileup cannot show (the
    // placement clips the reads that hold them), each the gene's bases [start, end) replaced;
    // the reads' own bases at the gene's ends tell which fragments carry them.
    std::vector<Change> changed_ends = {};
};

// The gene's changes by one index: its calls', then its changed ends.
inline const Change& change_of(const GeneAlleles& gene, std::uint32_t index) {
    return index < gene.calls.size() ? gene.calls[index].change
                                     : gene.changed_ends[index - gene.calls.size()];
}

// The alleles of one gene's pileup worth a verdict, by place and then as the pileup first saw
// them; each judged from its reads' base qualities and strands against the gene's other tests
// (every place times the three other bases).
std::vector<AlleleCall> allele_calls(const GenePileup& pileup, std::string_view gene);

// The index of a change in the gene's pileup (PileupBuilder::changes_of_read names changes by
// it); past the last where the pileup does not hold it.
std::uint32_t pileup_change_id(const GeneAlleles& gene, const Change& change);

// Each real call whose reads lie at fewer than kAlleleFloorReads starts and ends on the gene,
// where the reads spanning its place lie at kSpreadReadPlaces or more, made not real
// (AlleleVerdict::copies_of_one_read). Costs the gene's reads twice per such call.
void refuse_copies_of_one_read(GeneAlleles& gene);

// The HGVS notation of a change of the gene, its protein read with `code`.
ChangeNotation notation_of(const GeneAlleles& gene, const Change& change, const GeneticCode& code);

// The reads at a change's place that show the gene's own bases there instead, by strand (counted
// bases only) or all: a read with an insertion before the place's base reads that base as the
// gene does, and is not one of them.
StrandReads reference_beside(const Change& change, const AlleleCounts& counts,
                             const PositionCounts& place);
std::uint32_t reference_reads_beside(const Change& change, std::uint32_t allele_reads,
                                     const PositionCounts& place);

}  // namespace genestitch
