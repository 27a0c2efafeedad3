#pragma once
#include <cstdint>
#include <span>

#include "sample/poisson_binomial.hpp"

// Whether one allele at one place of a sample is real or what sequencing errors give, and whether
// its reads lie on the strands as the reference's do.

namespace genestitch {

// Reads by the strand that lies on the gene.
struct StrandReads {
    std::uint32_t forward = 0;
    std::uint32_t reverse = 0;
    std::uint32_t total() const { return forward + reverse; }
};

// What the verdict on an allele is made from. Every count leaves out the reads whose bases at the
// place are below kMinBaseQuality (is_counted_base).
struct AlleleEvidence {
    StrandReads allele;     // reads showing the allele
    StrandReads reference;  // reads showing the gene's own bases at the place
    // Every read counted at the place (allele, reference and other alleles alike), grouped by its
    // chance of showing this allele by error (error_chance_groups).
    std::span<const ChanceGroup> place;
    // Places times alleles tested in the family the bound holds for (a gene of a sample); 0 is 1.
    std::uint64_t tests = 1;
};

struct AlleleVerdict {
    // P(X >= the allele's reads) for X the reads at the place showing it by error alone; below
    // lowest_told_p() only a bound (side at_most).
    Tail error_tail;
    double bound = 0;          // corrected_bound(tests)
    bool real = false;         // error_tail.p < bound
    double strand_bias_p = 1;  // two-sided Fisher on forward/reverse x allele/reference
    bool strand_bias = false;  // is_strand_biased: a mark shown beside the verdict, not a verdict
    // Its reads lie at fewer than kAlleleFloorReads starts and ends on the gene where the reads at
    // its place are spread (kSpreadReadPlaces): copies of one read (PCR duplicates, a
    // sequencer's), which share its errors and are no evidence of their own. Never real.
    bool copies_of_one_read = false;
};

// kAlleleAlpha over the tests (Bonferroni): a gene's errors yield a false real allele in at most
// that share of samples.
double corrected_bound(std::uint64_t tests);

// The least p a verdict tells apart: what the VCF's highest quality (kHighestQuality) stands for.
double lowest_told_p();

// Fisher's exact test on forward/reverse x allele/reference.
double strand_bias_p(StrandReads allele, StrandReads reference);
// Marked: p below kStrandBiasP, with at least kStrandBiasLeastReads allele reads to say it.
bool is_strand_biased(StrandReads allele, double strand_bias_p);

AlleleVerdict verdict_of(const AlleleEvidence& evidence);

}  // namespace genestitch
