/*
 * Checks which runs of neighbouring entries must be covered by reads, given the entries' lengths
 * and the read length. A window is a pair of first and last entry, counted from 1 and both
 * included; last = first - 1 means an empty window. Worked examples pin the results for ordinary
 * and extreme lengths, and a plain version that sums each start's reach from scratch is the
 * yardstick on random input.
 */
#include "assembly/mutant_assembly.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/literal_paths.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using Windows = std::vector<std::pair<int, int>>;

// Entry 8 is 30 long. From entry 1, seven entries of 18 and the long one make 156, so eight reach
// 150 and the good window ends at 1 + 8 - 3 = 6. From entry 9 it takes nine entries (162), so the
// end jumps to 9 + 9 - 3 = 15. Starts 12 and 13 run out of entries and end at 18 and 19.
TEST(MutantWindows, NineteenEntriesWithOneLongEntry) {
    std::vector<std::int64_t> lengths(19, 18);
    lengths[7] = 30;
    EXPECT_EQ(good_windows(lengths, 150), (Windows{{1, 6},
                                                   {2, 7},
                                                   {3, 8},
                                                   {4, 9},
                                                   {5, 10},
                                                   {6, 11},
                                                   {7, 12},
                                                   {8, 13},
                                                   {9, 15},
                                                   {10, 16},
                                                   {11, 17},
                                                   {12, 18},
                                                   {13, 19}}));
    // One entry longer than the good windows, and the list ends at the first start that runs out,
    // here 12, instead of the second.
    EXPECT_EQ(excellent_windows(lengths, 150), (Windows{{1, 7},
                                                        {2, 8},
                                                        {3, 9},
                                                        {4, 10},
                                                        {5, 11},
                                                        {6, 12},
                                                        {7, 13},
                                                        {8, 14},
                                                        {9, 16},
                                                        {10, 17},
                                                        {11, 18},
                                                        {12, 19}}));
}

// Nine entries of 18 reach 150, so good windows are seven wide and excellent ones eight. Start 13
// is the first with too few entries left.
TEST(MutantWindows, TwentyEqualEntriesMatchTheFixedWidths) {
    const std::vector<std::int64_t> lengths(20, 18);
    const Windows good = good_windows(lengths, 150);
    const Windows excellent = excellent_windows(lengths, 150);
    ASSERT_EQ(good.size(), 14u);
    ASSERT_EQ(excellent.size(), 13u);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(good[static_cast<std::size_t>(i)], std::make_pair(i + 1, i + 7));
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(excellent[static_cast<std::size_t>(i)], std::make_pair(i + 1, i + 8));
}

TEST(MutantWindows, EmptyWindows) {
    // Entry 1 alone reaches the read length: one empty window each, then the tests end.
    EXPECT_EQ(good_windows({200, 18, 18}, 150), (Windows{{1, 0}}));
    EXPECT_EQ(excellent_windows({200, 18, 18}, 150), (Windows{{1, 0}}));
    // Everything runs out at once: all but the last entry, then all remaining entries.
    EXPECT_EQ(good_windows({18, 18}, 150), (Windows{{1, 1}, {2, 2}}));
    EXPECT_EQ(excellent_windows({18, 18}, 150), (Windows{{1, 2}}));
    // A read length of 0 is reached with no entries, so the end, 1 + 0 - 3, falls below the start
    // and becomes 0.
    EXPECT_EQ(good_windows({18, 18}, 0), (Windows{{1, 0}}));
}

// Each start's reach summed afresh, as the windows are defined.
Windows plain_windows(const std::vector<std::int64_t>& lengths, std::int64_t L, bool good) {
    const int n = static_cast<int>(lengths.size());
    Windows out;
    int run_outs = 0;
    for (int p = 1; p <= n; ++p) {
        std::int64_t sum = 0;
        int reach = 0;
        while (sum < L && p + reach <= n) sum += lengths[static_cast<std::size_t>(p + reach++ - 1)];
        const bool runs_out = sum < L;
        std::pair<int, int> window;
        // The last entry summed is p + reach - 1. A good window drops it and the one before, an
        // excellent window drops only it: with p = 1 and reach 9 they end at 7 and 8.
        if (!runs_out)
            window = {p, p + reach - (good ? 3 : 2)};
        else if (good && run_outs == 0)
            window = {p, n - 1};
        else
            window = {p, n};
        // Brings every end below the start to the same form, so empty windows compare equal.
        if (window.second < window.first) window.second = window.first - 1;
        run_outs += runs_out;
        out.push_back(window);
        // An empty window ends the list only at the first entry; at later starts it is kept and
        // the walk goes on.
        if ((good ? run_outs == 2 : run_outs == 1) || (p == 1 && window.first > window.second))
            break;
    }
    return out;
}

TEST(MutantWindows, FollowingReachesMatchReachesSummedAfresh) {
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        // 0 to 29 entries, so the empty list, which has no windows, is drawn too.
        std::vector<std::int64_t> lengths(rng() % 30);
        for (std::int64_t& length : lengths)
            length = rng() % 4 == 0 ? static_cast<std::int64_t>(rng() % 200) : 18;
        // From -20 to 279. Zero and negative lengths count as reached before any entry is added.
        const std::int64_t L = static_cast<std::int64_t>(rng() % 300) - 20;
        EXPECT_EQ(good_windows(lengths, L), plain_windows(lengths, L, true)) << round;
        EXPECT_EQ(excellent_windows(lengths, L), plain_windows(lengths, L, false)) << round;
    }
}

}  // namespace
}  // namespace genestitch
