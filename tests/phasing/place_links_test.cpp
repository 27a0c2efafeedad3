// Which change places fragments tie together, and the blocks their links make.
#include "phasing/place_links.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

// Checks how PlaceLinks turns grouped fragments into blocks, pair counts and neighbours. A
// fragment ties the places it observes whichever alleles it shows there, and places joined through
// others share a block without a link of their own.
BlockFragments fragments(std::uint32_t places, std::vector<FragmentGroup> groups) {
    return {places, grouped(std::move(groups))};
}

TEST(PlaceLinks, BlocksOfLinkedPlaces) {
    using Blocks = std::vector<std::vector<std::uint32_t>>;
    const struct {
        const char* what;
        BlockFragments fragments;
        Blocks blocks;
    } cases[] = {
        {"one fragment covering three places links every two",
         fragments(3, {{{{0, true}, {1, false}, {2, true}}, 3}}),
         {{0, 1, 2}}},
        {"too few fragments together: apart",
         fragments(2, {{{{0, true}, {1, true}}, 2}, {{{0, true}}, 50}, {{{1, true}}, 50}}),
         {{0}, {1}}},
        // mates over places 0 and 2 with 1 in the insert between them
        {"mates tie places that a place between them does not",
         fragments(3, {{{{0, true}, {2, true}}, 4}, {{{1, true}}, 40}}),
         {{0, 2}, {1}}},
        {"a chain is one block",
         fragments(4, {{{{0, true}, {1, true}}, 3},
                       {{{1, false}, {2, true}}, 3},
                       {{{2, true}, {3, true}}, 5}}),
         {{0, 1, 2, 3}}},
        {"a place no fragment shows", fragments(2, {{{{0, true}}, 10}}), {{0}, {1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The 3 is the fewest fragments that must show both places: 3 link 0 and 1 in the chain,
        // while 2 leave them apart despite 50 more on each alone.
        const PlaceLinks links(c.fragments, 3);
        EXPECT_EQ(links.blocks(), c.blocks);
    }
    const PlaceLinks links(
        fragments(3, {{{{0, true}, {2, true}}, 4}, {{{0, false}, {2, true}}, 1}}), 3);
    // Differing alleles at place 0 add up, 4 + 1 = 5, and the pair may be asked for with the
    // higher place first.
    EXPECT_EQ(links.together(2, 0), 5u);
    EXPECT_EQ(links.neighbours(0), (std::vector<std::uint32_t>{2}));
}

}  // namespace
}  // namespace genestitch
