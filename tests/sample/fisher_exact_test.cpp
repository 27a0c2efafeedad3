// Fisher's exact test against textbook values and against the hypergeometric sum written out.
#include "sample/fisher_exact.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace genestitch {
namespace {

// Every table of the margins, its chance from lgamma in long double; those no likelier than the
// observed one (to 1e-7) summed.
long double literal_two_sided(const TwoByTwo& t) {
    const auto lf = [](std::uint64_t n) { return std::lgamma(static_cast<long double>(n) + 1); };
    const std::uint64_t row = t.a + t.b, column = t.a + t.c, total = t.a + t.b + t.c + t.d;
    const auto chance = [&](std::uint64_t x) {
        return std::exp(lf(row) + lf(total - row) + lf(column) + lf(total - column) - lf(total) -
                        lf(x) - lf(row - x) - lf(column - x) - lf(total - row - column + x));
    };
    const long double observed = chance(t.a);
    long double sum = 0;
    const std::uint64_t lowest = row + column > total ? row + column - total : 0;
    for (std::uint64_t x = lowest; x <= std::min(row, column); ++x)
        if (chance(x) <= observed * (1 + 1e-7L)) sum += chance(x);
    return sum;
}

TEST(FisherExact, TextbookValues) {
    const struct {
        const char* what;
        TwoByTwo table;
        double p;
    } cases[] = {
        // The lady tasting tea: 3 of 4 cups right, 34/70.
        {"the lady tasting tea", {3, 1, 1, 3}, 34.0 / 70},
        // 1 of 10 men and 11 of 14 women dieting: 41/14,858 (0.002759 in the usual tables).
        {"dieting by sex", {1, 9, 11, 3}, 41.0 / 14'858},
        // The two extreme tables of 20: 2 / C(20, 10).
        {"all apart", {10, 0, 0, 10}, 2.0 / 184'756},
        {"no counts", {0, 0, 0, 0}, 1},
        {"one row empty", {0, 0, 7, 3}, 1},
        {"the mode itself", {5, 5, 5, 5}, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(fisher_exact_two_sided(c.table), c.p, 1e-9 * c.p) << c.what;
}

TEST(FisherExact, EqualsTheLiteralSum) {
    std::mt19937_64 rng(21);
    for (int round = 0; round < 3000; ++round) {
        const std::uint64_t most = round < 2000 ? 12 : 400;
        const TwoByTwo t{rng() % most, rng() % most, rng() % most, rng() % most};
        const auto plain = static_cast<double>(literal_two_sided(t));
        const double fast = fisher_exact_two_sided(t);
        ASSERT_NEAR(fast, plain, 1e-9 * plain + 1e-300)
            << t.a << " " << t.b << " / " << t.c << " " << t.d;
        // Swapping rows, or columns, or both, is the same question.
        ASSERT_NEAR(fisher_exact_two_sided({t.c, t.d, t.a, t.b}), fast, 1e-9 * fast + 1e-300);
        ASSERT_NEAR(fisher_exact_two_sided({t.b, t.a, t.d, t.c}), fast, 1e-9 * fast + 1e-300);
    }
}

// Counts into the thousands, where the factorials are far beyond double's range.
TEST(FisherExact, DeepTables) {
    const TwoByTwo cases[] = {{1500, 1500, 1500, 1500}, {900, 600, 750, 750}, {30, 0, 1500, 1500},
                              {3000, 2, 4, 3000},       {0, 2000, 2000, 0},   {12, 8, 1400, 1600}};
    for (const TwoByTwo& t : cases) {
        const auto plain = static_cast<double>(literal_two_sided(t));
        const double fast = fisher_exact_two_sided(t);
        EXPECT_NEAR(fast, plain, 1e-9 * plain + 1e-300)
            << t.a << " " << t.b << " / " << t.c << " " << t.d;
        EXPECT_TRUE(fast >= 0 && fast <= 1);
    }
}

}  // namespace
}  // namespace genestitch
