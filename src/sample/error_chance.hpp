#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sample/pileup.hpp"
#include "sample/poisson_binomial.hpp"

// The chance that one read shows a given allele by a sequencing error: what an allele's reads are
// tested against (sample/allele_verdict.hpp).

namespace genestitch {

// The chance that a base read at phred quality `quality` is wrong, as phred defines it:
// 10^(-quality/10); 1 at quality 0 and below.
double phred_error_chance(double quality);

// The chance the verdict takes a base of that quality to be wrong: phred's, but never below
// kLeastBaseErrorChance, since runs miscall more bases than their qualities promise.
double base_error_chance(double quality);

// Whether a base of this quality is counted at all (kMinBaseQuality): below it, neither as an
// allele's read nor among the reads at its place.
bool is_counted_base(double quality);

// The chance that one read shows, by a slip of the polymerase or the sequencer, an indel of
// `length` bases (at least 1) where the gene has a run of `run` equal bases (1: no run): from
// kIndelErrorOutsideRuns, growing by kIndelErrorGrowthPerRunBase per base of the run up to
// kMostIndelErrorChance, and kIndelErrorPerFurtherBase as rare again per base of the indel beyond
// its first.
double indel_error_chance(std::uint32_t run, std::uint32_t length);

// The run of one base in the gene that an indel lies in: for a deletion of [start, end), the run
// of its first base through `start`; for an insertion before `start`, the gene's run of the first
// inserted base on both sides of the gap. At least 1 (a base of its own is a run of one).
std::uint32_t homopolymer_run_of_deletion(std::string_view gene, std::uint32_t start);
std::uint32_t homopolymer_run_of_insertion(std::string_view gene, std::uint32_t start,
                                           char inserted);

// What errors in one read must do to show a change: bases read as other bases, and one indel.
struct ChangeParts {
    std::uint32_t substituted = 0;  // read bases standing for other gene bases
    std::uint32_t indel_bases = 0;  // bases inserted or deleted; 0: no indel
    std::uint32_t run = 1;          // the homopolymer run the indel lies in
    bool operator==(const ChangeParts&) const = default;
};

// The parts of a pileup change on `gene`. A complex change (gene bases [start, end) read as
// `bases`) is taken as the cheapest explanation with at most one indel: its length difference
// placed where the fewest bases either side then differ, the rest substitutions, so that bases
// that happen to match inside its span count for nothing.
ChangeParts parts_of(const Change& change, std::string_view gene);

// The chance that one read whose bases at the place have quality `quality` shows the change by
// error: (base_error_chance / 3)^substituted, an error taking one of the three other bases alike,
// times the indel's chance. A change of no parts is no error (chance 1).
double change_error_chance(const ChangeParts& parts, double quality);

// Reads of one base quality at a place, as a pileup keeps them per position.
struct QualityCount {
    std::uint8_t quality = 0;
    std::uint32_t reads = 0;
};

// The reads at a place as groups by their chance of showing the change by error, those below
// kMinBaseQuality left out.
std::vector<ChanceGroup> error_chance_groups(const ChangeParts& parts,
                                             std::span<const QualityCount> place);

}  // namespace genestitch
