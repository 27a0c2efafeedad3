#pragma once
#include <string_view>

namespace genestitch {

// P(X ≥ k) for X ~ Binomial(n, p), 0 < p < 1: exact to double precision for any depth, from the
// terms next to the mode outwards in log space, so that nothing overflows.
double binomial_upper_tail(long long k, long long n, double p);
// ln n! for n ≥ 0, to double precision, safe to call from any thread.
double log_factorial(long long n);

enum class MutationVerdict {
    likely_error,  // "可能是测序错误"
    minor,         // real, below kMajorFraction of the reads at its place
    major,         // real, the major form
};

// What the reads say of one selected mutation: `mutant` reads carry it, `reference` reads carry
// the reference across the same place. The counts are set once; the p-value, which every page,
// table and verdict asks for, is worked out then.
struct MutationEvidence {
    MutationEvidence() = default;
    MutationEvidence(int mutant_reads, int reference_reads);

    int mutant = 0;
    int reference = 0;
    int depth() const { return mutant + reference; }
    double fraction() const;                     // mutant / depth; 0 without depth
    double p_value() const { return p_value_; }  // of the mutant reads arising by error alone
    MutationVerdict verdict() const;

  private:
    double p_value_ = 1;
};

// "真实突变（主要）", "真实突变（少数）", "可能是测序错误".
std::string_view verdict_label(MutationVerdict verdict);
bool is_real(MutationVerdict verdict);

}  // namespace genestitch
