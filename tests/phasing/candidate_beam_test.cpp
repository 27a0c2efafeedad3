// A block's candidates built place by place: a place put off until other joined places tell its
// candidates apart, the block ending where none can be told, and the beam's bound.
#include "phasing/candidate_beam.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace genestitch {
namespace {

FragmentGroup group(std::vector<std::pair<std::uint32_t, bool>> seen, std::uint32_t count) {
    FragmentGroup g;
    for (const auto& [place, carries] : seen) g.observations.push_back({place, carries});
    g.count = count;
    return g;
}

BlockPhasing phased(std::uint32_t places, std::vector<FragmentGroup> groups,
                    const PhasingSettings& settings = {}) {
    const BlockFragments block{places, grouped(std::move(groups))};
    return phase_block(block, PlaceLinks(block, settings.link_fragments), settings);
}

TEST(CandidateBeam, APlacePutOffJoinsOnceOthersTellItsCandidatesApart) {
    // ABC and the wild type; place 1 is tied to place 0 by a few fragments only, to place 2 by
    // many: it joins after place 2.
    const BlockPhasing b =
        phased(3, {group({{0, true}, {2, true}}, 100), group({{0, false}, {2, false}}, 100),
                   group({{1, true}, {2, true}}, 100), group({{1, false}, {2, false}}, 100),
                   group({{0, true}, {1, true}}, 3), group({{0, false}, {1, false}}, 3)});
    EXPECT_EQ(b.places, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(b.left.empty());
    ASSERT_EQ(b.candidates.size(), 2u);
    for (const Alleles& molecule : {Alleles{1, 1, 1}, Alleles{0, 0, 0}})
        EXPECT_NE(std::find(b.candidates.begin(), b.candidates.end(), molecule),
                  b.candidates.end());
    EXPECT_NEAR(b.shares[0], 0.5, 0.01);
}

TEST(CandidateBeam, TheBlockEndsWhereTheFragmentsCannotTell) {
    // AB, BC and the wild type, a third each; no fragment covers places 0 and 2 together.
    const BlockPhasing b =
        phased(3, {group({{0, true}, {1, true}}, 100), group({{0, false}, {1, true}}, 100),
                   group({{0, false}, {1, false}}, 100), group({{1, true}, {2, false}}, 100),
                   group({{1, true}, {2, true}}, 100), group({{1, false}, {2, false}}, 100)});
    EXPECT_EQ(b.places, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(b.left, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(b.candidates.size(), 3u);
}

TEST(CandidateBeam, TheBeamBoundsTheCandidates) {
    // Eight molecules over three places, each alone in the fragments that cover all three.
    std::vector<FragmentGroup> groups;
    for (std::uint32_t m = 0; m < 8; ++m)
        groups.push_back(
            group({{0, (m & 1) != 0}, {1, (m & 2) != 0}, {2, (m & 4) != 0}}, 50 + 10 * m));
    EXPECT_EQ(phased(3, groups).candidates.size(), 8u);
    PhasingSettings narrow;
    narrow.beam_width = 4;
    const BlockPhasing b = phased(3, groups, narrow);
    EXPECT_LE(b.candidates.size(), 4u);
    // The commonest stand.
    EXPECT_EQ(b.candidates.front(), (Alleles{1, 1, 1}));
}

}  // namespace
}  // namespace genestitch
