// The tail of a Poisson-binomial count against two plain twins: the sum over every subset of the
// reads, and the whole distribution worked out read by read in log space.
#include "sample/poisson_binomial.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "mutations/verdict.hpp"

namespace genestitch {
namespace {

std::vector<double> each_read(const std::vector<ChanceGroup>& groups) {
    std::vector<double> chances;
    for (const ChanceGroup& g : groups) chances.insert(chances.end(), g.reads, g.chance);
    return chances;
}

// P(X >= k) as the sum over every subset of at least k reads of the chance that exactly they
// show the allele.
long double subset_tail(const std::vector<double>& chances, std::uint64_t k) {
    const std::size_t n = chances.size();
    long double sum = 0;
    for (std::uint64_t subset = 0; subset < (1ULL << n); ++subset) {
        if (static_cast<std::uint64_t>(__builtin_popcountll(subset)) < k) continue;
        long double chance = 1;
        for (std::size_t i = 0; i < n; ++i) {
            const long double p = std::clamp(chances[i], 0.0, 1.0);
            chance *= (subset >> i & 1) ? p : 1 - p;
        }
        sum += chance;
    }
    return sum;
}

long double log_add(long double a, long double b) {
    if (a < b) std::swap(a, b);
    if (b == -std::numeric_limits<long double>::infinity()) return a;
    return a + std::log1p(std::exp(b - a));
}

// The whole distribution of X, untruncated, read by read, every entry a logarithm; then the
// tail's entries added.
long double log_space_tail(const std::vector<double>& chances, std::uint64_t k) {
    constexpr long double kNone = -std::numeric_limits<long double>::infinity();
    std::vector<long double> log_counts{0};
    for (const double chance : chances) {
        const long double p = std::clamp(chance, 0.0, 1.0);
        const long double log_p = p > 0 ? std::log(p) : kNone;
        const long double log_miss = p < 1 ? std::log1p(-p) : kNone;
        std::vector<long double> next(log_counts.size() + 1, kNone);
        for (std::size_t j = 0; j < log_counts.size(); ++j) {
            next[j] = log_add(next[j], log_counts[j] + log_miss);
            next[j + 1] = log_add(next[j + 1], log_counts[j] + log_p);
        }
        log_counts = std::move(next);
    }
    long double log_tail = kNone;
    for (std::size_t j = k; j < log_counts.size(); ++j) log_tail = log_add(log_tail, log_counts[j]);
    return std::exp(log_tail);
}

// Chances as a place gives them: a few qualities' worth, now and then none or certain ones.
std::vector<ChanceGroup> random_groups(std::mt19937_64& rng, std::uint32_t most_reads) {
    std::vector<ChanceGroup> groups(1 + rng() % 6);
    for (ChanceGroup& g : groups) {
        const double draw = std::uniform_real_distribution<double>(-12, 0)(rng);
        g.chance = rng() % 20 == 0 ? static_cast<double>(rng() % 2) : std::pow(10.0, draw);
        g.reads = static_cast<std::uint32_t>(rng() % (most_reads + 1));
    }
    return groups;
}

void expect_tail(const Tail& tail, long double plain, TailWindow window, const char* what) {
    const auto truth = static_cast<double>(plain);
    switch (tail.side) {
        case TailSide::exact:
            EXPECT_NEAR(tail.p, truth, 1e-10 * truth + 1e-300) << what;
            break;
        case TailSide::at_most:
            EXPECT_GE(tail.p, truth * (1 - 1e-9)) << what;
            EXPECT_LT(truth, std::max(window.floor, kNegligibleTail) * (1 + 1e-9)) << what;
            break;
        case TailSide::at_least:
            EXPECT_LE(tail.p, truth * (1 + 1e-9)) << what;
            EXPECT_GT(truth, window.ceiling * (1 - 1e-9)) << what;
            break;
    }
}

TEST(PoissonBinomialTail, EqualsTheSumOverSubsets) {
    std::mt19937_64 rng(11);
    for (int round = 0; round < 400; ++round) {
        const std::vector<ChanceGroup> groups = random_groups(rng, 3);
        const std::vector<double> chances = each_read(groups);
        if (chances.size() > 12) continue;
        for (std::uint64_t k = 0; k <= chances.size() + 1; ++k) {
            const long double plain = subset_tail(chances, k);
            const Tail tail = poisson_binomial_upper_tail(groups, k);
            SCOPED_TRACE("round " + std::to_string(round) + " k " + std::to_string(k));
            expect_tail(tail, plain, {}, "no window");
        }
    }
}

// Larger places, groups large enough to join as binomials, and windows that stop the work early
// on either side.
TEST(PoissonBinomialTail, EqualsTheWholeDistributionInLogSpace) {
    std::mt19937_64 rng(12);
    int sides[3] = {};
    for (int round = 0; round < 300; ++round) {
        const std::vector<ChanceGroup> groups = random_groups(rng, 60);
        const std::vector<double> chances = each_read(groups);
        const std::uint64_t k = rng() % (rng() % 2 ? chances.size() + 2 : 4);
        const long double plain = log_space_tail(chances, k);
        TailWindow window;
        if (rng() % 2) window.floor = std::pow(10.0, -static_cast<double>(rng() % 40));
        if (rng() % 2) window.ceiling = std::pow(10.0, -static_cast<double>(rng() % 12));
        SCOPED_TRACE("round " + std::to_string(round) + " k " + std::to_string(k));
        const Tail tail = poisson_binomial_upper_tail(groups, k, window);
        expect_tail(tail, plain, window, "window");
        ++sides[static_cast<int>(tail.side)];
        expect_tail(poisson_binomial_upper_tail(groups, k), plain, {}, "no window");
    }
    // Every way out is taken.
    for (const int side : sides) EXPECT_GT(side, 20);
}

TEST(PoissonBinomialTail, EdgeCases) {
    const std::vector<ChanceGroup> q30 = {{0.001, 100}, {0.0001, 50}};
    const struct {
        const char* what;
        std::vector<ChanceGroup> groups;
        std::uint64_t k;
        double p;
    } cases[] = {
        {"k = 0 is certain", q30, 0, 1},
        {"k = 0 of no reads is certain", {}, 0, 1},
        {"more than the reads is impossible", q30, 151, 0},
        {"no reads", {}, 1, 0},
        {"all-zero chances never reach 1", {{0, 500}, {0, 20}}, 1, 0},
        {"empty groups count for nothing", {{0.5, 0}, {0.5, 1}}, 1, 0.5},
        {"certain reads count in full", {{1, 3}, {0, 9}}, 3, 1},
        {"certain reads and one more", {{1, 3}, {0.25, 1}}, 4, 0.25},
        {"negative and NaN chances never", {{-1, 9}, {std::nan(""), 9}, {0.5, 2}}, 2, 0.25},
    };
    for (const auto& c : cases) {
        const Tail tail = poisson_binomial_upper_tail(c.groups, c.k);
        EXPECT_EQ(tail.side, TailSide::exact) << c.what;
        EXPECT_DOUBLE_EQ(tail.p, c.p) << c.what;
    }
}

// At depth one chance is a binomial, whose tail mutations/verdict.hpp has exactly: one group of a
// hundred thousand reads, and the same reads split into groups of every size.
TEST(PoissonBinomialTail, HugeDepthEqualsTheBinomial) {
    const struct {
        std::uint32_t reads;
        double chance;
        std::uint64_t k;
    } cases[] = {
        {100'000, 0.001, 100},  {100'000, 0.001, 140}, {100'000, 0.001, 60},
        {100'000, 0.02, 2'100}, {1'000'000, 1e-5, 20}, {3'000, 0.3, 1'000},
    };
    for (const auto& c : cases) {
        const double binomial = binomial_upper_tail(static_cast<long long>(c.k), c.reads, c.chance);
        std::vector<ChanceGroup> whole = {{c.chance, c.reads}};
        std::vector<ChanceGroup> split;  // groups of 1, 4, 13, 40 ... reads
        for (std::uint32_t left = c.reads, size = 1; left > 0; size = size * 3 + 1) {
            split.push_back({c.chance, std::min(size, left)});
            left -= split.back().reads;
        }
        for (const std::vector<ChanceGroup>* groups : {&whole, &split}) {
            const Tail tail = poisson_binomial_upper_tail(*groups, c.k);
            EXPECT_EQ(tail.side, TailSide::exact) << c.k << " of " << c.reads;
            EXPECT_NEAR(tail.p, binomial, 1e-9 * binomial) << c.k << " of " << c.reads;
        }
    }
}

// A tail far below the floor is told as a bound without the count's work: 1,500 of 3,000 reads
// at Q30 by error.
TEST(PoissonBinomialTail, FarBelowTheFloorIsABound) {
    const std::vector<ChanceGroup> groups = {{1e-3, 2'000}, {1e-4, 1'000}};
    const Tail tail = poisson_binomial_upper_tail(groups, 1'500, {1e-100, 1});
    EXPECT_EQ(tail.side, TailSide::at_most);
    EXPECT_LT(tail.p, 1e-100);
    EXPECT_GE(tail.p, 0);
}

}  // namespace
}  // namespace genestitch
