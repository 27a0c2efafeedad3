#include "sample/fisher_exact.hpp"

#include <algorithm>
#include <cmath>

#include "mutations/verdict.hpp"

namespace genestitch {

namespace {

// The tables of the margins, by their top-left count x: hypergeometric, and falling on both
// sides of the mode.
struct Margins {
    long long row, column, total;  // first row's sum, first column's sum, all
    long long lowest() const { return std::max(0LL, row + column - total); }
    long long highest() const { return std::min(row, column); }
    long long mode() const {
        const long long m = (row + 1) * (column + 1) / (total + 2);
        return std::clamp(m, lowest(), highest());
    }
    double log_chance(long long x) const {
        return log_factorial(row) + log_factorial(total - row) + log_factorial(column) +
               log_factorial(total - column) - log_factorial(total) - log_factorial(x) -
               log_factorial(row - x) - log_factorial(column - x) -
               log_factorial(total - row - column + x);
    }
    // chance(x + 1) / chance(x) and chance(x - 1) / chance(x).
    double up(long long x) const {
        return static_cast<double>(row - x) * static_cast<double>(column - x) /
               (static_cast<double>(x + 1) * static_cast<double>(total - row - column + x + 1));
    }
    double down(long long x) const {
        return static_cast<double>(x) * static_cast<double>(total - row - column + x) /
               (static_cast<double>(row - x + 1) * static_cast<double>(column - x + 1));
    }
};

// Likelihoods this close to the table's own count as equal (R's fisher.test: 1 + 1e-7).
constexpr double kEqualLikelihood = 1 + 1e-7;

}  // namespace

double fisher_exact_two_sided(const TwoByTwo& table) {
    const auto count = [](std::uint64_t n) { return static_cast<long long>(n); };
    const Margins margins{count(table.a + table.b), count(table.a + table.c),
                          count(table.a + table.b + table.c + table.d)};
    const long long mode = margins.mode();
    const double log_mode = margins.log_chance(mode);
    // The tables counted, as multiples of the mode's chance.
    const double limit = std::exp(margins.log_chance(count(table.a)) - log_mode) * kEqualLikelihood;
    double sum = limit >= 1 ? 1 : 0;
    const auto walk = [&](long long x, long long end, int step) {
        double relative = 1;
        while (x != end) {
            relative *= step > 0 ? margins.up(x) : margins.down(x);
            x += step;
            if (relative <= limit) {
                sum += relative;
                if (relative < sum * 1e-17) break;
            }
        }
    };
    walk(mode, margins.highest(), +1);
    walk(mode, margins.lowest(), -1);
    return std::min(1.0, sum * std::exp(log_mode));
}

}  // namespace genestitch
