#include "mutations/verdict.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace genestitch {
namespace {

// The tail summed the plain way, with the binomial coefficients from Pascal's triangle.
long double plain_upper_tail(int k, int n, long double p) {
    std::vector<long double> row{1};
    for (int i = 1; i <= n; ++i) {
        std::vector<long double> next(static_cast<std::size_t>(i) + 1, 1);
        for (int j = 1; j < i; ++j)
            next[static_cast<std::size_t>(j)] =
                row[static_cast<std::size_t>(j) - 1] + row[static_cast<std::size_t>(j)];
        row = std::move(next);
    }
    long double sum = 0;
    for (int i = std::max(k, 0); i <= n; ++i)
        sum += row[static_cast<std::size_t>(i)] * std::pow(p, i) * std::pow(1 - p, n - i);
    return sum;
}

TEST(BinomialTail, EqualsThePlainSum) {
    for (const double p : {0.005, 0.1, 0.5, 0.93})
        for (int n = 0; n <= 120; n += 7)
            for (int k = -1; k <= n + 1; ++k) {
                const long double plain = plain_upper_tail(k, n, p);
                const double fast = binomial_upper_tail(k, n, p);
                ASSERT_NEAR(fast, static_cast<double>(plain),
                            1e-12 + 1e-9 * static_cast<double>(plain))
                    << "k=" << k << " n=" << n << " p=" << p;
            }
}

// Every term by itself from lgamma, in long double, whose range holds what double's cannot.
long double plain_deep_tail(long long k, long long n, long double p) {
    long double sum = 0;
    for (long long i = k; i <= n; ++i)
        sum += std::exp(std::lgamma(static_cast<long double>(n) + 1) -
                        std::lgamma(static_cast<long double>(i) + 1) -
                        std::lgamma(static_cast<long double>(n - i) + 1) +
                        static_cast<long double>(i) * std::log(p) +
                        static_cast<long double>(n - i) * std::log1p(-p));
    return sum;
}

// ln n! without lgamma (which is not safe across threads) against lgamma in long double, on the
// table, at its edge and on Stirling's side up to depths no run reaches.
TEST(LogFactorial, EqualsLgamma) {
    std::mt19937_64 rng(3);
    std::vector<long long> ns = {0, 1, 2, 254, 255, 256, 257, 1000, 10'000'000'000};
    for (int i = 0; i < 2000; ++i) ns.push_back(static_cast<long long>(rng() % 5'000'000));
    for (const long long n : ns) {
        const long double plain = std::lgamma(static_cast<long double>(n) + 1);
        EXPECT_NEAR(log_factorial(n), static_cast<double>(plain), 1e-15 * std::max(1.0L, plain))
            << n;
    }
}

// At deep coverage a plain sum in double under- and overflows; the tail must stay exact.
TEST(BinomialTail, DeepCoverage) {
    const struct {
        long long k, n;
    } cases[] = {{600, 100'000}, {400, 100'000}, {60, 10'000}, {150, 10'000}, {300, 10'000}};
    for (const auto& c : cases) {
        const auto plain = static_cast<double>(plain_deep_tail(c.k, c.n, 0.005L));
        EXPECT_NEAR(binomial_upper_tail(c.k, c.n, 0.005), plain, 1e-9 * plain + 1e-300)
            << c.k << " of " << c.n;
    }
}

TEST(MutationEvidence, Verdicts) {
    const struct {
        int mutant, reference;
        MutationVerdict verdict;
    } cases[] = {
        {0, 0, MutationVerdict::likely_error},
        {3, 597, MutationVerdict::likely_error},   // 0.5 %: what errors give
        {9, 2991, MutationVerdict::likely_error},  // 0.3 % at 3,000-fold
        {12, 88, MutationVerdict::minor},
        {4, 70, MutationVerdict::likely_error},  // p = 5e-4: what errors reach at 150-fold
        {45, 2955, MutationVerdict::minor},      // 1.5 % at 3,000-fold
        {60, 40, MutationVerdict::major},
        {50, 50, MutationVerdict::major},  // half: the major form
    };
    for (const auto& c : cases) {
        const MutationEvidence evidence{c.mutant, c.reference};
        EXPECT_EQ(evidence.verdict(), c.verdict) << c.mutant << "/" << evidence.depth();
    }
    EXPECT_DOUBLE_EQ((MutationEvidence{12, 88}).fraction(), 0.12);
    EXPECT_EQ((MutationEvidence{0, 0}).fraction(), 0.0);
}

}  // namespace
}  // namespace genestitch
