#include "sample/poisson_binomial.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mutations/verdict.hpp"

namespace genestitch {

namespace {

// The counts need no logarithms: with the tail they always sum to one, so the largest is at least
// 1/(k+1), and nothing overflows. Entries below this are let go: what one could still add to the
// tail lies far below kNegligibleTail, and keeping them would only cost the denormals' slow
// arithmetic. The binomials' terms and the bounds, which do span hundreds of orders, are worked
// out from logarithms.
constexpr double kLetGo = 1e-300;

// The distribution of the count of reads showing the allele so far: P(X = j) for j < k, and
// P(X >= k) gathered as the tail. Only [low_, high_] is ever read; what lies outside is left over.
class TruncatedCount {
  public:
    explicit TruncatedCount(std::size_t k) : counts_(k, 0.0), next_(k, 0.0) { counts_[0] = 1; }

    void add_reads(double chance, std::uint64_t reads) {
        // One binomial costs about k^2/2 against reads * k one by one.
        if (reads > counts_.size()) {
            add_binomial(chance, reads);
        } else {
            for (std::uint64_t r = 0; r < reads; ++r) add_read(chance);
        }
    }

    double tail() const { return tail_; }
    // Mass let go, an upper bound on what it could have added to the tail.
    double let_go() const { return let_go_; }

    // An upper bound on the final tail when reads of `rest_mean` chances in all are still to come:
    // reaching k from j needs m = k - j more, which they give at most rest_mean^m / m! of the time.
    // The terms by their ratios, from the highest count down; one that overflows stays infinite,
    // which only loosens the bound.
    double upper_bound(double rest_mean) const {
        double bound = tail_ + let_go_;
        if (rest_mean <= 0) return bound;
        std::size_t m = counts_.size() - high_;
        double term = std::exp(static_cast<double>(m) * std::log(rest_mean) -
                               log_factorial(static_cast<long long>(m)));
        for (std::size_t j = high_ + 1; j-- > low_; ++m) {
            bound += counts_[j] * std::min(1.0, term);
            term *= rest_mean / static_cast<double>(m + 1);
        }
        return bound;
    }

    // The same bound's part from the highest count alone: a quick test of whether the whole is
    // worth working out.
    double upper_bound_at_highest(double rest_mean) const {
        const std::size_t m = counts_.size() - high_;
        if (rest_mean <= 0) return 0;
        return counts_[high_] *
               std::min(1.0, std::exp(static_cast<double>(m) * std::log(rest_mean) -
                                      log_factorial(static_cast<long long>(m))));
    }

  private:
    void add_read(double chance) {
        const double miss = 1 - chance;
        const std::size_t top = high_;
        const double carried = counts_[top] * chance;
        // Into a second array, which the compiler makes vector work of.
        const double* from = counts_.data();
        double* to = next_.data();
        for (std::size_t j = low_ + 1; j <= top; ++j) to[j] = from[j] * miss + from[j - 1] * chance;
        to[low_] = from[low_] * miss;
        counts_.swap(next_);
        if (top + 1 == counts_.size()) {
            tail_ += carried;
        } else {
            counts_[top + 1] = carried;
            high_ = top + 1;
        }
        let_go_of_small();
    }

    // `reads` reads of one chance as one binomial B: the new P(X = j) sums P(X = i) B(j - i), the
    // tail gains P(X = i) P(B >= k - i).
    void add_binomial(double chance, std::uint64_t reads) {
        const std::size_t k = counts_.size();
        const auto n = static_cast<long long>(reads);
        const double log_chance = std::log(chance), log_miss = std::log1p(-chance);
        terms_.resize(k);
        for (std::size_t i = 0; i < k; ++i) {
            const auto x = static_cast<long long>(i);
            terms_[i] = std::exp(log_factorial(n) - log_factorial(x) - log_factorial(n - x) +
                                 static_cast<double>(x) * log_chance +
                                 static_cast<double>(n - x) * log_miss);
        }
        // P(B >= m) for m from k down, summed upwards from the exact tail from k on, so that no
        // small tail is a difference of large sums.
        double at_least = binomial_upper_tail(static_cast<long long>(k), n, chance);
        for (std::size_t i = 1; i <= low_; ++i) at_least += terms_[k - i];
        for (std::size_t i = low_; i <= high_; ++i) {
            tail_ += counts_[i] * at_least;  // at_least is P(B >= k - i) here
            if (i < high_) at_least += terms_[k - i - 1];
        }
        // In place from the top: the new entry j reads old entries up to j only.
        for (std::size_t j = k; j-- > low_;) {
            double sum = 0;
            for (std::size_t i = low_; i <= std::min(j, high_); ++i)
                sum += counts_[i] * terms_[j - i];
            counts_[j] = sum;
        }
        high_ = k - 1;
        let_go_of_small();
    }

    void let_go_of_small() {
        while (low_ < high_ && counts_[low_] < kLetGo) {
            let_go_ += counts_[low_];
            counts_[low_++] = 0;
        }
        while (high_ > low_ && counts_[high_] < kLetGo) {
            let_go_ += counts_[high_];
            counts_[high_--] = 0;
        }
    }

    std::vector<double> counts_;
    std::vector<double> next_;  // add_read writes here, then the two swap
    std::vector<double> terms_;
    std::size_t low_ = 0, high_ = 0;
    double tail_ = 0, let_go_ = 0;
};

// A group as the count takes it: merged groups may pass 2^32 reads.
struct Group {
    double chance;
    std::uint64_t reads;
};

Tail below_floor(double bound) {
    return {std::min(bound, 1.0), TailSide::at_most};
}

}  // namespace

Tail poisson_binomial_upper_tail(std::span<const ChanceGroup> reads, std::uint64_t k,
                                 TailWindow window) {
    // Reads certain to show the allele lower what the others must reach; reads that never do
    // drop out. The likeliest first, so that what is still to come falls soonest.
    std::vector<Group> groups;
    groups.reserve(reads.size());
    std::uint64_t certain = 0, uncertain = 0;
    for (const ChanceGroup& group : reads) {
        if (group.reads == 0 || !(group.chance > 0)) continue;
        if (group.chance >= 1) {
            certain += group.reads;
        } else {
            groups.push_back({group.chance, group.reads});
            uncertain += group.reads;
        }
    }
    if (k <= certain) return {1, TailSide::exact};
    k -= certain;
    if (k > uncertain) return {0, TailSide::exact};
    std::sort(groups.begin(), groups.end(),
              [](const Group& x, const Group& y) { return x.chance > y.chance; });
    // Reads of one chance join best as one binomial: an indel's chance is the same whatever the
    // bases' qualities, a substitution's from kLeastBaseErrorChance's quality on.
    std::size_t kept = 0;
    for (const Group& group : groups) {
        if (kept > 0 && groups[kept - 1].chance == group.chance) {
            groups[kept - 1].reads += group.reads;
        } else {
            groups[kept++] = group;
        }
    }
    groups.resize(kept);
    // What the groups from each on still add to the mean.
    std::vector<double> rest_mean(groups.size() + 1, 0.0);
    for (std::size_t g = groups.size(); g-- > 0;)
        rest_mean[g] = rest_mean[g + 1] + groups[g].chance * static_cast<double>(groups[g].reads);

    const double floor = std::max(window.floor, kNegligibleTail);
    const double union_bound = std::exp(static_cast<double>(k) * std::log(rest_mean[0]) -
                                        log_factorial(static_cast<long long>(k)));
    if (union_bound < floor) return below_floor(union_bound);

    TruncatedCount count(static_cast<std::size_t>(k));
    // The bound costs about what a few reads do: tried once so many have joined since.
    constexpr std::uint64_t kReadsBetweenBounds = 16;
    std::uint64_t since_bound = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        count.add_reads(groups[g].chance, groups[g].reads);
        if (g + 1 == groups.size()) break;
        if (count.tail() > window.ceiling) return {std::min(count.tail(), 1.0), TailSide::at_least};
        since_bound += groups[g].reads;
        if (since_bound < kReadsBetweenBounds) continue;
        since_bound = 0;
        if (count.upper_bound_at_highest(rest_mean[g + 1]) < floor) {
            const double bound = count.upper_bound(rest_mean[g + 1]);
            if (bound < floor) return below_floor(bound);
        }
    }
    if (count.tail() + count.let_go() < floor) return below_floor(count.tail() + count.let_go());
    return {std::min(count.tail(), 1.0), TailSide::exact};
}

}  // namespace genestitch
