// How candidates go on at a new place: which allele each may take, and where the fragments cannot
// tell which candidates take which.
#include "phasing/candidate_extension.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace genestitch {
namespace {

using Taken = std::vector<std::pair<std::size_t, std::uint8_t>>;  // candidate, allele

// Fragments of places 0 and 1 (joined) and 2 (the new place).
FragmentGroup group(std::vector<std::pair<std::uint32_t, bool>> seen, std::uint32_t count) {
    FragmentGroup g;
    for (const auto& [place, carries] : seen) g.observations.push_back({place, carries});
    g.count = count;
    return g;
}

TEST(CandidateExtension, WhichAlleleEachCandidateTakes) {
    const struct {
        const char* what;
        std::vector<Alleles> candidates;  // over places 0, 1, 2
        std::vector<double> shares;
        std::vector<FragmentGroup> covering;
        std::optional<Taken> taken;  // none: the fragments cannot tell
    } cases[] = {
        {"one candidate: the place's own fragments split it",
         {{0, 0, 0}},
         {1},
         {group({{2, true}}, 30), group({{2, false}}, 70)},
         Taken{{0, 0}, {0, 1}}},
        {"fragments over a joined place tell the candidates apart",
         {{1, 1, 0}, {0, 0, 0}},
         {0.5, 0.5},
         {group({{1, true}, {2, true}}, 100), group({{1, false}, {2, false}}, 100)},
         Taken{{0, 1}, {1, 0}}},
        {"two candidates alike at the place the fragments cover, both alleles shown",
         {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
         {1.0 / 3, 1.0 / 3, 1.0 / 3},
         {group({{1, true}, {2, true}}, 100), group({{1, true}, {2, false}}, 100),
          group({{1, false}, {2, false}}, 100)},
         std::nullopt},
        {"two candidates alike at the place, one allele shown: both take it",
         {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
         {1.0 / 3, 1.0 / 3, 1.0 / 3},
         {group({{1, true}, {2, true}}, 200), group({{1, false}, {2, false}}, 100)},
         Taken{{0, 1}, {1, 1}, {2, 0}}},
        {"a few errors do not open an allele",
         {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
         {1.0 / 3, 1.0 / 3, 1.0 / 3},
         {group({{1, true}, {2, true}}, 200), group({{1, true}, {2, false}}, 1),
          group({{1, false}, {2, false}}, 100)},
         Taken{{0, 1}, {1, 1}, {2, 0}}},
        // Pairs of places tell the pairs' shares, not which three-place combinations hold them.
        {"fragments over one joined place each, never both",
         {{1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
         {0.25, 0.25, 0.25, 0.25},
         {group({{0, true}, {2, true}}, 60), group({{0, true}, {2, false}}, 60),
          group({{0, false}, {2, true}}, 60), group({{0, false}, {2, false}}, 60),
          group({{1, true}, {2, true}}, 60), group({{1, true}, {2, false}}, 60),
          group({{1, false}, {2, true}}, 60), group({{1, false}, {2, false}}, 60)},
         std::nullopt},
        {"too few fragments tie the place to the joined ones",
         {{1, 0, 0}, {0, 0, 0}},
         {0.5, 0.5},
         {group({{0, true}, {2, true}}, 4), group({{0, false}, {2, false}}, 4),
          group({{2, true}}, 50), group({{2, false}}, 50)},
         std::nullopt},
        // The wild type at 7 %: where the second place's fragments, few, happen to show it never
        // carrying the change, those over both places show it does.
        {"a narrower class's showing outweighs a broader one's ruling out",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         {0.07, 0.43, 0.5},
         {group({{0, false}, {1, false}, {2, true}}, 40),
          group({{0, true}, {1, false}, {2, false}}, 200),
          group({{0, true}, {1, true}, {2, false}}, 250), group({{1, false}, {2, false}}, 37)},
         Taken{{0, 1}, {1, 0}, {2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const FragmentGroup*> covering;
        for (const FragmentGroup& g : c.covering) covering.push_back(&g);
        const std::optional<std::vector<Extension>> out = extensions_at(
            2, covering, {true, true, false}, c.candidates, c.shares, PhasingSettings{});
        ASSERT_EQ(out.has_value(), c.taken.has_value());
        if (!out) continue;
        Taken taken;
        double total = 0;
        for (const Extension& e : *out) {
            taken.emplace_back(e.parent, e.allele);
            total += e.start;
        }
        EXPECT_EQ(taken, *c.taken);
        EXPECT_NEAR(total, 1, 0.05);
    }
}

}  // namespace
}  // namespace genestitch
