// A block's fragments: only its places' observations, numbered within it, grouped again.
#include "phasing/block_fragments.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

TEST(BlockFragments, ProjectedOntoSomePlaces) {
    const BlockFragments gene{4, grouped({{{{0, true}, {1, false}, {3, true}}, 2},
                                          {{{0, true}, {2, true}, {3, true}}, 5},
                                          {{{1, true}}, 7},
                                          {{{2, false}}, 1}})};
    const BlockFragments block = projected(gene, {0, 3});
    EXPECT_EQ(block.places, 2u);
    // The first two groups show the same at places 0 and 3; the last two observe neither.
    ASSERT_EQ(block.groups.size(), 1u);
    EXPECT_EQ(block.groups[0].observations, (std::vector<Observation>{{0, true}, {1, true}}));
    EXPECT_EQ(block.groups[0].count, 7u);
}

}  // namespace
}  // namespace genestitch
