// EM over candidate molecules: the grouped fast path against the plain definition on random
// inputs, and which candidates stand once the floor and the likelihood ratio have spoken.
#include "phasing/share_estimate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace genestitch {
namespace {

// The plain definition: every fragment on its own, its likelihood under each candidate the
// product over its observations of 1 - e where they agree and e where they do not.
struct LiteralFit {
    std::vector<double> shares;
    std::vector<double> fragments;  // each fragment's posterior, summed per candidate
};

double literal_likelihood(const std::vector<Observation>& fragment, const Alleles& candidate,
                          double e) {
    double l = 1;
    for (const Observation& o : fragment) l *= candidate[o.change] == o.carries ? 1 - e : e;
    return l;
}

LiteralFit literal_em(const std::vector<FragmentGroup>& groups,
                      const std::vector<Alleles>& candidates, double e, int rounds) {
    std::vector<std::vector<Observation>> fragments;
    for (const FragmentGroup& g : groups)
        for (std::uint32_t i = 0; i < g.count; ++i) fragments.push_back(g.observations);
    const std::size_t n = candidates.size();
    LiteralFit fit{std::vector<double>(n, 1.0 / static_cast<double>(n)), {}};
    for (int round = 0; round <= rounds; ++round) {
        std::vector<double> sums(n, 0.0);
        for (const std::vector<Observation>& f : fragments) {
            std::vector<double> posterior(n);
            double total = 0;
            for (std::size_t c = 0; c < n; ++c) {
                posterior[c] = fit.shares[c] * literal_likelihood(f, candidates[c], e);
                total += posterior[c];
            }
            for (std::size_t c = 0; c < n; ++c) sums[c] += posterior[c] / total;
        }
        if (round == rounds) {
            fit.fragments = sums;
            break;
        }
        for (std::size_t c = 0; c < n; ++c)
            fit.shares[c] = sums[c] / static_cast<double>(fragments.size());
    }
    return fit;
}

double literal_log_likelihood(const std::vector<FragmentGroup>& groups,
                              const std::vector<Alleles>& candidates,
                              const std::vector<double>& shares, double e) {
    double sum = 0;
    for (const FragmentGroup& g : groups) {
        double l = 0;
        for (std::size_t c = 0; c < candidates.size(); ++c)
            l += shares[c] * literal_likelihood(g.observations, candidates[c], e);
        sum += g.count * std::log(l);
    }
    return sum;
}

struct RandomCase {
    std::vector<FragmentGroup> groups;
    std::vector<Alleles> candidates;
};

RandomCase random_case(std::mt19937_64& rng) {
    RandomCase out;
    const std::uint32_t places = 1 + rng() % 8;
    const std::size_t candidates = 1 + rng() % 10;
    for (std::size_t c = 0; c < candidates; ++c) {
        Alleles a(places);
        for (std::uint8_t& x : a) x = rng() % 2;
        out.candidates.push_back(a);
    }
    const std::size_t groups = 1 + rng() % 40;
    for (std::size_t g = 0; g < groups; ++g) {
        FragmentGroup group;
        group.count = 1 + static_cast<std::uint32_t>(rng() % 30);
        for (std::uint32_t p = 0; p < places; ++p)
            if (rng() % 3 != 0) group.observations.push_back({p, rng() % 2 == 0});
        if (group.observations.empty()) group.observations.push_back({0, true});
        out.groups.push_back(group);
    }
    return out;
}

TEST(ShareEstimate, GroupedEmIsThePlainEmOnRandomInputs) {
    std::mt19937_64 rng(51);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        const RandomCase c = random_case(rng);
        const double e = trial % 2 ? 0.01 : 0.2;
        const int rounds = 1 + trial % 25;
        const MismatchTable table = mismatch_table(c.groups, c.candidates);
        const std::vector<double> equal(c.candidates.size(),
                                        1.0 / static_cast<double>(c.candidates.size()));
        const ShareFit fast = fit_shares(table, equal, e, rounds, -1);  // every round
        const LiteralFit plain = literal_em(c.groups, c.candidates, e, rounds);
        ASSERT_EQ(fast.rounds, rounds);
        const CandidateSupport support = support_of(table, fast.shares, e);
        for (std::size_t k = 0; k < c.candidates.size(); ++k) {
            EXPECT_NEAR(fast.shares[k], plain.shares[k], 1e-9);
            EXPECT_NEAR(support.fragments[k], plain.fragments[k], 1e-6);
        }
        // The fast log-likelihood is the plain one less a constant of the table.
        const double gap =
            literal_log_likelihood(c.groups, c.candidates, fast.shares, e) - fast.log_likelihood;
        const ShareFit from_equal = fit_shares(table, equal, e, 0, 0);
        EXPECT_NEAR(
            literal_log_likelihood(c.groups, c.candidates, equal, e) - from_equal.log_likelihood,
            gap, 1e-6 * (1 + std::abs(gap)));
    }
}

TEST(ShareEstimate, TellingFragmentsAgreeWithOneCandidateAlone) {
    // places A, B; candidates AB, A, none
    const std::vector<Alleles> candidates = {{1, 1}, {1, 0}, {0, 0}};
    const std::vector<FragmentGroup> groups = {
        {{{0, true}, {1, true}}, 5},    // AB alone
        {{{0, true}}, 7},               // AB or A
        {{{0, false}, {1, false}}, 3},  // none alone
        {{{1, false}}, 4},              // A or none
    };
    const MismatchTable table = mismatch_table(groups, candidates);
    const CandidateSupport all = support_of(table, {0.4, 0.3, 0.3}, 0.01);
    EXPECT_EQ(all.telling, (std::vector<std::uint64_t>{5, 0, 3}));
    // A candidate without a share tells nothing apart: A's fragments are AB's alone then.
    const CandidateSupport without_a = support_of(table, {0.5, 0, 0.5}, 0.01);
    EXPECT_EQ(without_a.telling, (std::vector<std::uint64_t>{12, 0, 7}));
}

// Fragments of AB and the wild type over places A and B, with `odd` of them showing A alone.
std::vector<FragmentGroup> two_places(std::uint32_t ab, std::uint32_t none, std::uint32_t odd) {
    std::vector<FragmentGroup> out = {{{{0, true}, {1, true}}, ab},
                                      {{{0, false}, {1, false}}, none}};
    if (odd) out.push_back({{{0, true}, {1, false}}, odd});
    return out;
}

TEST(ShareEstimate, WhichCandidatesStand) {
    const std::vector<Alleles> candidates = {{1, 1}, {1, 0}, {0, 0}};
    const struct {
        const char* what;
        std::uint32_t ab, none, odd;
        bool a_stands;
    } cases[] = {
        {"A alone as often as errors make it", 180, 120, 3, false},
        {"A alone somewhat more often than errors, too few fragments", 60, 40, 3, false},
        {"A alone at 1 % of 3,000: its likelihood is clear, but it is below the floor", 1800, 1170,
         30, false},
        {"A alone at 5 % of 300", 171, 114, 15, true},
        {"A alone at 4 % of 3,000", 1728, 1152, 120, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MismatchTable table = mismatch_table(two_places(c.ab, c.none, c.odd), candidates);
        const ShareFit fit = settled_shares(table, {1.0 / 3, 1.0 / 3, 1.0 / 3}, PhasingSettings{});
        // A dropped, its fragments are errors of AB's.
        const double total = c.ab + c.none + (c.a_stands ? c.odd : 0);
        EXPECT_EQ(fit.shares[1] > 0, c.a_stands) << fit.shares[1];
        EXPECT_NEAR(fit.shares[0], c.ab / total, 0.01);
        EXPECT_NEAR(fit.shares[2], c.none / total, 0.01);
        // What errors of AB's fragments make of A alone is AB's.
        if (c.a_stands) {
            const PhasingSettings s;
            EXPECT_NEAR(fit.shares[1], (c.odd - s.error * c.ab) / total, 0.005);
        }
    }
}

}  // namespace
}  // namespace genestitch
