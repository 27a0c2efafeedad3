// The phasing's input: like fragments grouped, and what makes an input unfit.
#include "phasing/phasing_input.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

// Two independent tests of the phasing's input. The first hands unmerged fragments to grouped()
// and reads the result by position, so it fixes the order of the groups as well as their sums. The
// second runs a table of inputs through fault_in(), whose empty answer means the input is fit.
TEST(PhasingInput, LikeFragmentsAreOneGroup) {
    const std::vector<FragmentGroup> groups = grouped({
        {{{3, true}, {7, false}}, 2},
        {{}, 9},  // observes nothing
        {{{3, true}}, 1},
        {{{3, true}, {7, false}}, 5},
        {{{3, true}, {7, true}}, 1},
    });
    // The fragment observing nothing is gone and the two equal ones are merged, 2 + 5 = 7, so five
    // entries leave three.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].observations, (std::vector<Observation>{{3, true}}));
    EXPECT_EQ(groups[0].count, 1u);
    EXPECT_EQ(groups[1].observations, (std::vector<Observation>{{3, true}, {7, false}}));
    EXPECT_EQ(groups[1].count, 7u);
    EXPECT_EQ(groups[2].count, 1u);
}

TEST(PhasingInput, FaultsOfTheInput) {
    // Observations name a change by its index, 4 or 9, not its position here.
    const std::vector<PhasingChange> changes = {{4, 10, 11, false, 0}, {9, 20, 20, true, 0}};
    const struct {
        const char* what;
        GeneFragments input;
        bool fit;
    } cases[] = {
        {"fit", {changes, {{{{4, true}, {9, false}}, 3}}}, true},
        {"no changes, no fragments", {{}, {}}, true},
        {"a change named twice", {{changes[0], changes[0]}, {}}, false},
        {"an unknown change", {changes, {{{{5, true}}, 1}}}, false},
        {"unsorted", {changes, {{{{9, true}, {4, false}}, 1}}}, false},
        {"a change observed twice", {changes, {{{{4, true}, {4, false}}, 1}}}, false},
        {"no fragment counted", {changes, {{{{4, true}}, 0}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fault_in(c.input).empty(), c.fit) << fault_in(c.input);
    }
}

}  // namespace
}  // namespace genestitch
