#include "mutations/verdict.hpp"

#include <cmath>
#include <mutex>

#include "method/parameters.hpp"

namespace genestitch {

namespace {

// lgamma sets the C library's global sign of the result (signgam): genes graded on other threads
// call it at the same time. Its arguments here are positive, so the sign is never read.
std::mutex lgamma_use;

double log_term(long long i, long long n, double p) {
    const auto x = static_cast<double>(i), m = static_cast<double>(n);
    const std::lock_guard lock(lgamma_use);
    return std::lgamma(m + 1) - std::lgamma(x + 1) - std::lgamma(m - x + 1) + x * std::log(p) +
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
