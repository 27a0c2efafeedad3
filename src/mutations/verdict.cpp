#include "mutations/verdict.hpp"

#include <array>
#include <cmath>

#include "method/parameters.hpp"

namespace genestitch {

namespace {

// ln n!: a table below kTabled, Stirling's series above, where its first terms are exact to
// double precision. Not lgamma, which writes the C library's global sign (signgam) on every call
// and so would need a lock across the gene threads.
constexpr long long kTabled = 256;

const std::array<double, kTabled>& log_factorials() {
    static const std::array<double, kTabled> table = [] {
        // Filled once, behind the static's guard, before any caller reads it.
        std::array<double, kTabled> out{};
        for (long long i = 0; i < kTabled; ++i)
            out[static_cast<std::size_t>(i)] = std::lgamma(static_cast<double>(i) + 1);
        return out;
    }();
    return table;
}

}  // namespace

double log_factorial(long long n) {
    if (n < kTabled) return log_factorials()[static_cast<std::size_t>(n)];
    const auto x = static_cast<double>(n);
    const double inverse = 1 / x, inverse2 = inverse * inverse;
    constexpr double kHalfLogTwoPi = 0.91893853320467274178;
    return x * std::log(x) - x + 0.5 * std::log(x) + kHalfLogTwoPi +
           inverse * (1.0 / 12 - inverse2 * (1.0 / 360 - inverse2 * (1.0 / 1260)));
}

namespace {

double log_term(long long i, long long n, double p) {
    const auto x = static_cast<double>(i), m = static_cast<double>(n);
    return log_factorial(n) - log_factorial(i) - log_factorial(n - i) + x * std::log(p) +
           (m - x) * std::log1p(-p);
}

// Σ of the terms from `from` on in the direction `step` (+1 up, −1 down), each relative to the
// first, which is the largest: the terms fall away from the mode.
double relative_sum(long long from, long long n, double p, int step) {
    const double odds = p / (1 - p);
    double term = 1, sum = 1;
    for (long long i = from; step > 0 ? i < n : i > 0; i += step) {
        const auto x = static_cast<double>(i), m = static_cast<double>(n);
        term *= step > 0 ? (m - x) / (x + 1) * odds : x / (m - x + 1) / odds;
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

}  // namespace

double binomial_upper_tail(long long k, long long n, double p) {
    if (k <= 0) return 1;
    if (k > n) return 0;
    const double mean = static_cast<double>(n) * p;
    // Above the mean the tail's own terms fall from k on; below it the lower tail's fall from k-1.
    if (static_cast<double>(k) > mean)
        return std::min(1.0, std::exp(log_term(k, n, p)) * relative_sum(k, n, p, +1));
    const double lower = std::exp(log_term(k - 1, n, p)) * relative_sum(k - 1, n, p, -1);
    return std::max(0.0, 1 - lower);
}

double MutationEvidence::fraction() const {
    return depth() == 0 ? 0 : static_cast<double>(mutant) / depth();
}

MutationEvidence::MutationEvidence(int mutant_reads, int reference_reads)
    : mutant(mutant_reads),
      reference(reference_reads),
      p_value_(
          binomial_upper_tail(mutant_reads, mutant_reads + reference_reads, kErrorRatePerRead)) {}

MutationVerdict MutationEvidence::verdict() const {
    if (!(p_value() < kRealMutationP)) return MutationVerdict::likely_error;
    return fraction() >= kMajorFraction ? MutationVerdict::major : MutationVerdict::minor;
}

std::string_view verdict_label(MutationVerdict verdict) {
    switch (verdict) {
        case MutationVerdict::major:
            return "真实突变（主要）";
        case MutationVerdict::minor:
            return "真实突变（少数）";
        case MutationVerdict::likely_error:
            break;
    }
    return "可能是测序错误";
}

bool is_real(MutationVerdict verdict) {
    return verdict != MutationVerdict::likely_error;
}

}  // namespace genestitch
