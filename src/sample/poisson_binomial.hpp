#pragma once
#include <cstdint>
#include <span>

// The tail of the number of reads that show an allele by error, when every read has a chance of
// its own (the Poisson-binomial distribution).

namespace genestitch {

// Reads that share one chance of showing the allele by error.
struct ChanceGroup {
    double chance = 0;
    std::uint32_t reads = 0;
};

// Whether a tail is the value itself or only a bound on it.
enum class TailSide : std::uint8_t {
    exact,     // to the rounding of sums of positive terms
    at_most,   // the tail is below the window's floor; `p` is an upper bound on it
    at_least,  // the tail is above the window's ceiling; `p` is a lower bound on it
};

struct Tail {
    double p = 1;
    TailSide side = TailSide::exact;
};

// Where a tail is needed exactly: between `floor` and `ceiling`; beyond them it is enough to know
// which side, and the work stops once that is certain. Tails below kNegligibleTail are never told
// apart.
struct TailWindow {
    double floor = 0;
    double ceiling = 1;
};
inline constexpr double kNegligibleTail = 1e-250;

// P(X >= k) for X the number of `reads` that show the allele, each by its group's chance alone
// (chances at or below 0 never, at or above 1 always). Exact by dynamic programming over the
// counts 0..k-1 with the mass from k on gathered as the tail; a group of c reads joins as c reads
// or, when c > k, as one binomial, so the cost is k * sum(min(c, k)) at most. It stops early once
// the tail is certainly beyond the window: below the floor by the bound of sum over k-subsets of
// the chances' products, (sum of chances)^m / m! for the m counts still missing; above the ceiling
// by the tail gathered so far, which more reads only raise.
Tail poisson_binomial_upper_tail(std::span<const ChanceGroup> reads, std::uint64_t k,
                                 TailWindow window = {});

}  // namespace genestitch
