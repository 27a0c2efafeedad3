// The molecules one sample holds of a gene, from simulated fragments of known mixtures: a table of
// the mixes a mutant library or an edited pool gives, and random mixtures against their truth.
#include "phasing/gene_phasing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "phasing/mixture_simulator.hpp"

namespace genestitch {
namespace {

using testing::drawn_truth;
using testing::Mixture;
using testing::Sequencing;
using testing::SimulatedSample;
using testing::TrueMolecule;

constexpr double kShareTolerance = 0.05;
constexpr double kMustBeFound = 0.05;

// Change i of a mixture is named 100 + i, so that no name is a place's number.
constexpr std::uint32_t name(std::uint32_t i) {
    return 100 + i;
}

struct Place {
    std::uint32_t start, end;
    bool out_of_frame = false;
};

Mixture mixture(std::uint32_t length, const std::vector<Place>& places,
                const std::vector<std::pair<std::vector<std::uint32_t>, double>>& molecules) {
    Mixture out;
    out.gene_length = length;
    for (std::uint32_t i = 0; i < places.size(); ++i)
        out.changes.push_back({name(i), places[i].start, places[i].end, places[i].out_of_frame, 0});
    for (const auto& [changes, share] : molecules) {
        TrueMolecule m{{}, share};
        for (const std::uint32_t i : changes) m.changes.push_back(name(i));
        out.molecules.push_back(m);
    }
    return out;
}

std::string text(const std::vector<std::uint32_t>& changes) {
    std::string out = "{";
    for (const std::uint32_t c : changes) out += (out.size() > 1 ? "," : "") + std::to_string(c);
    return out + "}";
}

std::string text(const GenePhasing& p) {
    std::string out = "status " + std::to_string(int(p.status)) + ":";
    for (const PhasedMolecule& m : p.molecules)
        out += " " + text(m.changes) + " " + std::to_string(m.share);
    for (const PhaseBlock& b : p.blocks) {
        out += " | block " + text(b.changes) + ":";
        for (const BlockCombination& c : b.combinations)
            out += " " + text(c.changes) + " " + std::to_string(c.share);
    }
    return out;
}

// Every true molecule of 5 % or more is reported within `tolerance` of its share, and nothing is
// reported that is not a true molecule: the truth as the fragments observing a change were drawn.
void expect_molecules(const GenePhasing& p, const std::vector<TrueMolecule>& truth,
                      double tolerance) {
    SCOPED_TRACE(text(p));
    ASSERT_EQ(p.status, PhaseStatus::resolved);
    for (const PhasedMolecule& m : p.molecules) {
        const auto found = std::find_if(truth.begin(), truth.end(), [&](const TrueMolecule& t) {
            return t.changes == m.changes;
        });
        ASSERT_NE(found, truth.end()) << "stray " << text(m.changes);
        EXPECT_NEAR(m.share, found->share, tolerance) << text(m.changes);
    }
    for (const TrueMolecule& t : truth) {
        if (t.share < kMustBeFound) continue;
        EXPECT_TRUE(std::any_of(p.molecules.begin(), p.molecules.end(),
                                [&](const PhasedMolecule& m) { return m.changes == t.changes; }))
            << "missing " << text(t.changes);
    }
}

std::vector<std::uint32_t> all_changes(const GeneFragments& input) {
    std::vector<std::uint32_t> out;
    for (const PhasingChange& c : input.changes) out.push_back(c.index);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::uint32_t> sorted(std::vector<std::uint32_t> changes) {
    std::sort(changes.begin(), changes.end());
    return changes;
}

// The shares of molecules rest on the fragments of the blocks that vary (all of them where no
// block does), so the truth is drawn over those.
void expect_molecules(const GenePhasing& p, const Mixture& m, const SimulatedSample& sample,
                      double tolerance = kShareTolerance) {
    std::vector<std::uint32_t> varying;
    for (const PhaseBlock& b : p.blocks)
        if (b.combinations.size() > 1)
            varying.insert(varying.end(), b.changes.begin(), b.changes.end());
    const std::vector<std::uint32_t> all = all_changes(sample.input);
    expect_molecules(p, drawn_truth(m, sample.drawn, all, varying.empty() ? all : sorted(varying)),
                     tolerance);
}

// No molecule, and each block's combinations what the true molecules carry of its changes: none
// stray, none of `tolerance` or more missing, each share within `tolerance`.
void expect_true_combinations(const GenePhasing& p, const Mixture& m, const SimulatedSample& sample,
                              double tolerance = kShareTolerance) {
    SCOPED_TRACE(text(p));
    EXPECT_NE(p.status, PhaseStatus::resolved);
    EXPECT_TRUE(p.molecules.empty());
    for (const PhaseBlock& b : p.blocks) {
        const std::vector<std::uint32_t> changes = sorted(b.changes);
        const std::vector<TrueMolecule> seen = drawn_truth(m, sample.drawn, changes, changes);
        for (const BlockCombination& c : b.combinations) {
            const auto found = std::find_if(seen.begin(), seen.end(), [&](const TrueMolecule& t) {
                return t.changes == c.changes;
            });
            ASSERT_NE(found, seen.end()) << "stray " << text(c.changes);
            EXPECT_NEAR(c.share, found->share, tolerance) << text(c.changes);
        }
        for (const TrueMolecule& t : seen) {
            if (t.share < std::max(tolerance, kMustBeFound)) continue;
            EXPECT_TRUE(
                std::any_of(b.combinations.begin(), b.combinations.end(),
                            [&](const BlockCombination& c) { return c.changes == t.changes; }))
                << "missing " << text(t.changes);
        }
    }
}

// 300-fold, 150-nt reads; where places lie farther apart than a read, 1,000-fold, so that the
// fragments tying them are as many as those over one place at 300-fold.
const Sequencing kSingle{};
const Sequencing kPaired{300, 150, true};
const Sequencing kDeepSingle{1000};
const Sequencing kDeepPaired{1000, 150, true};

Sequencing with_error(Sequencing s, double error, double unclear = 0) {
    s.error = error;
    s.unclear = unclear;
    return s;
}

TEST(GenePhasing, MixesOfMolecules) {
    const double third = 1.0 / 3;
    const struct {
        const char* what;
        Mixture mixture;
        Sequencing sequencing;
        PhaseStatus status;
        MoleculeBasis basis;
        std::vector<std::vector<std::uint32_t>> blocks;  // by change number
    } cases[] = {
        {"together",
         mixture(1000, {{300, 301}, {360, 361}}, {{{0, 1}, 0.6}, {{}, 0.4}}),
         kSingle,
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1}}},
        {"apart",
         mixture(1000, {{300, 301}, {360, 361}}, {{{0}, 0.3}, {{1}, 0.3}, {{}, 0.4}}),
         kSingle,
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1}}},
        {"nested",
         mixture(1000, {{300, 301}, {340, 343}, {380, 380}},
                 {{{0, 1, 2}, 0.2}, {{0, 1}, 0.3}, {{0}, 0.2}, {{}, 0.3}}),
         kSingle,
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1, 2}}},
        {"no wild type",
         mixture(1000, {{300, 301}, {360, 361}}, {{{0, 1}, 0.7}, {{1}, 0.3}}),
         kSingle,
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1}}},
        {"beyond a fragment: two blocks, unphased",
         mixture(3000, {{300, 301}, {350, 351}, {2000, 2001}, {2050, 2051}},
                 {{{0, 1}, 0.4}, {{2, 3}, 0.3}, {{0, 1, 2, 3}, 0.1}, {{}, 0.2}}),
         kPaired,
         PhaseStatus::unlinked,
         MoleculeBasis::phased,
         {{0, 1}, {2, 3}}},
        {"a frameshift among them",
         mixture(1000, {{300, 301}, {330, 331, true}, {380, 381}},
                 {{{0, 1}, 0.4}, {{1, 2}, 0.2}, {{}, 0.4}}),
         kSingle,
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1, 2}}},
        {"sequencing errors among them, four times the usual",
         mixture(1000, {{300, 301}, {340, 341}, {380, 381}}, {{{0, 1, 2}, 0.5}, {{}, 0.5}}),
         with_error(kSingle, 0.02),
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1, 2}}},
        {"partly covered: one place at the gene's start, a tenth of the reads unclear",
         mixture(1000, {{20, 21}, {60, 61}}, {{{0, 1}, 0.5}, {{1}, 0.2}, {{}, 0.3}}),
         with_error(kSingle, 0.005, 0.1),
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1}}},
        {"mates tie places farther apart than a read",
         mixture(1000, {{300, 301}, {600, 601}}, {{{0, 1}, 0.5}, {{0}, 0.2}, {{}, 0.3}}),
         kDeepPaired,
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1}}},
        {"a change every molecule carries, beyond a fragment: by arithmetic",
         mixture(3000, {{300, 301}, {350, 351}, {2500, 2501}}, {{{0, 1, 2}, 0.5}, {{2}, 0.5}}),
         kPaired,
         PhaseStatus::resolved,
         MoleculeBasis::arithmetic,
         {{0, 1}, {2}}},
        {"a single change: by arithmetic",
         mixture(1000, {{500, 501}}, {{{0}, 0.3}, {{}, 0.7}}),
         kSingle,
         PhaseStatus::resolved,
         MoleculeBasis::arithmetic,
         {{0}}},
        {"a chain the middle place tells apart",
         mixture(1000, {{200, 201}, {290, 291}, {380, 381}},
                 {{{0, 1, 2}, 0.2}, {{0, 1}, 0.3}, {{0}, 0.2}, {{}, 0.3}}),
         kDeepSingle,
         PhaseStatus::resolved,
         MoleculeBasis::phased,
         {{0, 1, 2}}},
        {"a chain the middle place does not tell apart: ambiguous",
         mixture(1000, {{200, 201}, {290, 291}, {380, 381}},
                 {{{0, 1}, third}, {{1, 2}, third}, {{}, third}}),
         kDeepSingle,
         PhaseStatus::ambiguous,
         MoleculeBasis::phased,
         {{0, 1}, {2}}},
    };
    std::mt19937_64 rng(20261);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SimulatedSample sample = testing::simulate(c.mixture, c.sequencing, rng);
        const GenePhasing p = phase_gene(sample.input);
        EXPECT_EQ(p.status, c.status) << text(p);
        if (c.status == PhaseStatus::resolved) {
            expect_molecules(p, c.mixture, sample);
            for (const PhasedMolecule& m : p.molecules) EXPECT_EQ(m.basis, c.basis);
        } else {
            expect_true_combinations(p, c.mixture, sample);
        }
        std::vector<std::vector<std::uint32_t>> blocks;
        for (const PhaseBlock& b : p.blocks) blocks.push_back(b.changes);
        std::vector<std::vector<std::uint32_t>> expected = c.blocks;
        for (auto& b : expected)
            for (std::uint32_t& i : b) i = name(i);
        EXPECT_EQ(blocks, expected);
        for (const ChangeShare& s : p.changes) {
            EXPECT_TRUE(s.placed) << s.change;
            EXPECT_NEAR(s.covered(), 1 - c.sequencing.unclear, 0.05) << s.change;
        }
    }
}

// A real change's molecule stands at its own share however small: the verdict has weighed its
// reads' qualities, which the phasing's flat error cannot. The gene's own bases below the floor
// are errors at a change every molecule carries.
TEST(GenePhasing, RealChangesKeepTheirMolecules) {
    const struct {
        const char* what;
        Mixture mixture;
        std::vector<std::pair<std::vector<std::uint32_t>, double>> molecules;  // by change number
    } cases[] = {
        {"a single change at 2 %",
         mixture(1000, {{500, 501}}, {{{0}, 0.02}, {{}, 0.98}}),
         {{{}, 0.98}, {{0}, 0.02}}},
        {"a change every molecule carries", mixture(1000, {{500, 501}}, {{{0}, 1}}), {{{0}, 1}}},
        {"a minor molecule the only one to carry a change",
         mixture(1000, {{300, 301}, {360, 361}}, {{{0}, 0.48}, {{0, 1}, 0.02}, {{}, 0.5}}),
         {{{}, 0.5}, {{0}, 0.48}, {{0, 1}, 0.02}}},
    };
    std::mt19937_64 rng(20270);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SimulatedSample sample = testing::simulate(c.mixture, kDeepSingle, rng);
        const GenePhasing p = phase_gene(sample.input);
        ASSERT_EQ(p.status, PhaseStatus::resolved) << text(p);
        ASSERT_EQ(p.molecules.size(), c.molecules.size()) << text(p);
        for (std::size_t i = 0; i < c.molecules.size(); ++i) {
            std::vector<std::uint32_t> names;
            for (const std::uint32_t change : c.molecules[i].first) names.push_back(name(change));
            EXPECT_EQ(p.molecules[i].changes, names) << text(p);
            EXPECT_NEAR(p.molecules[i].share, c.molecules[i].second, 0.015) << text(p);
        }
    }
}

TEST(GenePhasing, SupportOfTheMolecules) {
    // AB and the wild type, places 60 bases apart: a fragment tells them apart at either place,
    // unless an error makes it show one change without the other.
    std::mt19937_64 rng(7);
    const GeneFragments input =
        testing::simulate(mixture(1000, {{300, 301}, {360, 361}}, {{{0, 1}, 0.6}, {{}, 0.4}}),
                          with_error(kSingle, 0.03), rng)
            .input;
    const GenePhasing p = phase_gene(input);
    ASSERT_EQ(p.molecules.size(), 2u) << text(p);
    std::uint64_t observing = 0, alike = 0;
    for (const FragmentGroup& g : input.fragments) {
        observing += g.count;
        if (g.observations.front().carries == g.observations.back().carries) alike += g.count;
    }
    EXPECT_LT(alike, observing);
    EXPECT_NEAR(p.molecules[0].fragments + p.molecules[1].fragments, double(observing), 1e-6);
    EXPECT_EQ(p.molecules[0].telling_fragments + p.molecules[1].telling_fragments, alike);
    EXPECT_NEAR(p.molecules[0].fragments / double(observing), 0.6, kShareTolerance);
}

TEST(GenePhasing, NothingToPhase) {
    const GenePhasing none = phase_gene({});
    ASSERT_EQ(none.status, PhaseStatus::resolved);
    ASSERT_EQ(none.molecules.size(), 1u);
    EXPECT_TRUE(none.molecules[0].changes.empty());
    EXPECT_EQ(none.molecules[0].share, 1);

    // A change that no fragment shows either way: which molecules hold it, nobody can say.
    const GenePhasing unseen =
        phase_gene({{{5, 10, 11, false, 40}, {6, 30, 31, false, 40}}, {{{{5, true}}, 40}}});
    EXPECT_EQ(unseen.status, PhaseStatus::unlinked);
    EXPECT_TRUE(unseen.molecules.empty());
    EXPECT_FALSE(unseen.changes[1].placed);

    const GenePhasing faulty = phase_gene({{{5, 10, 11, false, 40}}, {{{{6, true}}, 1}}});
    EXPECT_EQ(faulty.status, PhaseStatus::faulty);
    EXPECT_FALSE(faulty.fault.empty());
}

// A random mixture: 2 to 6 changes at places in [first, last), of which some are deletions and
// one may be out of frame, and 2 to 5 molecules of them (the wild type among them by chance),
// each change carried by one at least, with shares from 2 % up.
Mixture random_mixture(std::mt19937_64& rng, std::uint32_t length, std::uint32_t first,
                       std::uint32_t last) {
    Mixture out;
    out.gene_length = length;
    const std::uint32_t changes = 2 + rng() % 5;
    std::set<std::uint32_t> starts;
    while (starts.size() < changes) starts.insert(first + rng() % (last - first));
    std::uint32_t i = 0;
    for (const std::uint32_t start : starts) {
        const std::uint32_t span = rng() % 4 == 0 ? 2 : 1;
        out.changes.push_back({name(i++), start, start + span, rng() % 6 == 0, 0});
    }
    const std::uint32_t molecules =
        std::min(2 + static_cast<std::uint32_t>(rng() % 4), 1u << changes);
    std::set<std::vector<std::uint32_t>> sets;
    while (sets.size() < molecules) {
        std::vector<std::uint32_t> set;
        for (std::uint32_t c = 0; c < changes; ++c)
            if (rng() % 2) set.push_back(name(c));
        sets.insert(set);
    }
    std::vector<double> weights;
    std::uniform_real_distribution<double> weight(0.1, 1);
    double total = 0;
    for (std::size_t m = 0; m < molecules; ++m) total += weights.emplace_back(weight(rng));
    std::size_t m = 0;
    for (const std::vector<std::uint32_t>& set : sets)
        out.molecules.push_back({set, weights[m++] / total});
    // Only the changes some molecule carries are the sample's.
    std::erase_if(out.changes, [&](const PhasingChange& c) {
        return std::none_of(out.molecules.begin(), out.molecules.end(), [&](const TrueMolecule& t) {
            return std::binary_search(t.changes.begin(), t.changes.end(), c.index);
        });
    });
    return out;
}

TEST(GenePhasing, RandomMixturesWithinAReadAreFound) {
    std::mt19937_64 rng(5151);
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE(trial);
        const Mixture m = random_mixture(rng, 800, 300, 340);
        const SimulatedSample sample = testing::simulate(m, kSingle, rng);
        expect_molecules(phase_gene(sample.input), m, sample);
    }
}

// Places anywhere on the gene: the molecules where the fragments tie the places well enough, else
// the blocks, never a stray one; the shares rest on the fewer fragments that cover two places
// (at 300-fold, one in a hundred is 0.05 off, none 0.1).
TEST(GenePhasing, RandomSpreadMixturesAreFoundOrLeftUntold) {
    std::mt19937_64 rng(1515);
    int resolved = 0, untold = 0;
    for (int trial = 0; trial < 120; ++trial) {
        SCOPED_TRACE(trial);
        const Mixture m = random_mixture(rng, 2500, 100, 2400);
        const SimulatedSample sample = testing::simulate(m, trial % 2 ? kPaired : kSingle, rng);
        const GenePhasing p = phase_gene(sample.input);
        if (p.status == PhaseStatus::resolved) {
            ++resolved;
            expect_molecules(p, m, sample, 2 * kShareTolerance);
        } else {
            ++untold;
            expect_true_combinations(p, m, sample, 2 * kShareTolerance);
        }
    }
    // Both answers came up.
    EXPECT_GT(resolved, 10);
    EXPECT_GT(untold, 10);
}

}  // namespace
}  // namespace genestitch
