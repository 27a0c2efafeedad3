/*
 * Turns an allele's counted reads into a verdict: the chance that errors alone would show at least
 * that many reads is held against a bound that shrinks as more tests are made. Strand bias is
 * worked out beside it and has no say in whether the allele is real.
 */
#include "sample/allele_verdict.hpp"

#include <algorithm>
#include <cmath>

#include "method/parameters.hpp"
#include "sample/fisher_exact.hpp"

namespace genestitch {

double corrected_bound(std::uint64_t tests) {
    return kAlleleAlpha / static_cast<double>(std::max<std::uint64_t>(tests, 1));
}

double lowest_told_p() {
    return std::pow(10.0, -kHighestQuality / 10);
}

double strand_bias_p(StrandReads allele, StrandReads reference) {
    return fisher_exact_two_sided(
        {allele.forward, allele.reverse, reference.forward, reference.reverse});
}

bool is_strand_biased(StrandReads allele, double strand_bias_p) {
    return allele.total() >= kStrandBiasLeastReads && strand_bias_p < kStrandBiasP;
}

AlleleVerdict verdict_of(const AlleleEvidence& evidence) {
    AlleleVerdict verdict;
    // Exact wherever a p is shown; below what the VCF's quality can say, a bound is as good.
    verdict.error_tail =
        poisson_binomial_upper_tail(evidence.place, evidence.allele.total(), {lowest_told_p(), 1});
    verdict.bound = corrected_bound(evidence.tests);
    // An allele whose reads were all left out for their quality has a total of 0 and stays not
    // real, whatever the tail says.
    verdict.real = evidence.allele.total() > 0 && verdict.error_tail.p < verdict.bound;
    verdict.strand_bias_p = strand_bias_p(evidence.allele, evidence.reference);
    verdict.strand_bias = is_strand_biased(evidence.allele, verdict.strand_bias_p);
    return verdict;
}

}  // namespace genestitch
