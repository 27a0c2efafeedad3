/*
 * Checks how a gene's slices and a set of mutations are put in order for a mutant, and in which
 * order combinations of mutations are tried. Small examples spell out the expected keys: "g<3" is
 * a slice, "g<4-5" a region that replaces slices, and a region whose end is one below its start an
 * insertion. Random input then compares plan_layout, which refills one plan again and again, with
 * a plain version that builds a new one. The last tests tie the walk over attempts by position to
 * the walk over a real table.
 */
#include "assembly/mutant_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/literal_paths.hpp"

namespace genestitch {
namespace {

using testing::Entries;
using testing::for_each_attempt;
using testing::lay_out;
using testing::MutantLayout;

// Slices are numbered from 1, and each gets a short distinct text in place of a sequence.
GeneSlices gene_of(int slices) {
    GeneSlices gene{"g", {}, {}};
    for (int i = 1; i <= slices; ++i) gene.add_slice(slice_key("g", i), "S" + std::to_string(i));
    return gene;
}

// The order of the list becomes the order of the table, which the layout uses to settle ties. The
// texts only need to differ.
MutationTable table_of(const std::vector<std::string>& keys) {
    MutationTable table;
    for (const std::string& key : keys) table.set(key, "X" + key);
    return table;
}

std::vector<std::string> keys_of(const Entries& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.first);
    return out;
}

// g<1-2 covers slices 1 and 2, g<8-8 covers 8 and the insertion g<6-5 covers none, so seven slices
// remain beside the three mutations.
TEST(MutantLayout, TenSliceExample) {
    const MutantLayout layout = lay_out(table_of({"g<1-2", "g<6-5", "g<8-8"}), gene_of(10));
    EXPECT_EQ(keys_of(layout.sorted_mutations),
              (std::vector<std::string>{"g<1-2", "g<6-5", "g<8-8"}));
    // Mutations come first and the uncovered slices after them; only order interleaves the two.
    EXPECT_EQ(keys_of(layout.slice_table),
              (std::vector<std::string>{"g<1-2", "g<6-5", "g<8-8", "g<3", "g<4", "g<5", "g<6",
                                        "g<7", "g<9", "g<10"}));
    EXPECT_EQ(layout.order, (std::vector<std::string>{"g<1-2", "g<3", "g<4", "g<5", "g<6-5", "g<6",
                                                      "g<7", "g<8-8", "g<9", "g<10"}));
}

// Insertions are placed one after another, each directly before the last entry that has its start
// number, or at the front if there is none. An insertion already placed counts as such an entry,
// so two with the same number keep their order before a slice but end up reversed at the front.
TEST(MutantLayout, InsertionsAndSharedStartNumbers) {
    // Two insertions before slice 6 in list order; g<4-5 and g<4-4 keep table order.
    EXPECT_EQ(lay_out(table_of({"g<6-5", "g<4-5", "g<4-4", "g<6-4"}), gene_of(8)).order,
              (std::vector<std::string>{"g<1", "g<2", "g<3", "g<4-5", "g<4-4", "g<6-5", "g<6-4",
                                        "g<6", "g<7", "g<8"}));
    // With slice 6 covered, the first insertion goes to the front and the second before it.
    EXPECT_EQ(lay_out(table_of({"g<6-5", "g<4-6", "g<6-4"}), gene_of(7)).order,
              (std::vector<std::string>{"g<6-4", "g<6-5", "g<1", "g<2", "g<3", "g<4-6", "g<7"}));
    // Slice 5 is covered by g<3-5, so nothing starts at 5: the insertion goes to the front.
    EXPECT_EQ(lay_out(table_of({"g<3-5", "g<5-4", "g<12-11"}), gene_of(6)).order,
              (std::vector<std::string>{"g<12-11", "g<5-4", "g<1", "g<2", "g<3-5", "g<6"}));
    // Overlapping mutations both stay; slices 3 to 6 are left out once.
    EXPECT_EQ(keys_of(lay_out(table_of({"g<4-6", "g<3-5"}), gene_of(7)).slice_table),
              (std::vector<std::string>{"g<4-6", "g<3-5", "g<1", "g<2", "g<7"}));
}

// The ID has a dash of its own, so the region's numbers must be taken from what follows the ID and
// not from the first dash.
TEST(MutantLayout, GeneIdWithDash) {
    GeneSlices gene{"a-b", {}, {}};
    for (int i = 1; i <= 4; ++i) gene.add_slice(slice_key("a-b", i), "S");
    MutationTable table;
    table.set("a-b<2-3", "NEW");
    EXPECT_EQ(lay_out(table, gene).order, (std::vector<std::string>{"a-b<1", "a-b<2-3", "a-b<4"}));
}

// The layout as defined: the kept mutations, then the uncovered slices, sorted stably by start
// with the library's sort, and the insertions put in; fresh buffers.
LayoutPlan plain_plan(const std::vector<KeyNumbers>& kept, std::size_t slices) {
    LayoutPlan plan;
    std::vector<LayoutEntry> slice_table;
    // One element more than there are slices, so that slice numbers from 1 can be used as indexes;
    // element 0 stays unused.
    std::vector<bool> covered(slices + 1, false);
    std::vector<std::uint32_t> insertions;
    for (std::uint32_t i = 0; i < kept.size(); ++i) {
        plan.sorted.push_back(i);
        slice_table.push_back({true, i});
        // An insertion replaces no slice, and its place depends on the finished order, so it is
        // set aside until the others are sorted.
        if (kept[i].is_insertion()) {
            insertions.push_back(i);
            continue;
        }
        // The range is cut to 1 up to the slice count, so a region reaching past the gene does not
        // index outside covered.
        for (long long s = std::max(kept[i].start, 1LL);
             s <= kept[i].end && s <= static_cast<long long>(slices); ++s)
            covered[static_cast<std::size_t>(s)] = true;
    }
    // The sort must be stable: mutations with equal starts stay in list order.
    std::stable_sort(plan.sorted.begin(), plan.sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        return kept[a].start < kept[b].start;
    });
    for (std::uint32_t s = 0; s < slices; ++s)
        if (!covered[s + 1]) slice_table.push_back({false, s});
    // A slice entry holds an index from 0 while mutation starts count from 1, hence the added 1.
    auto start_of = [&](const LayoutEntry& e) {
        return e.is_mutation ? kept[e.index].start : static_cast<long long>(e.index) + 1;
    };
    for (const LayoutEntry& entry : slice_table)
        if (!(entry.is_mutation && kept[entry.index].is_insertion()) && start_of(entry) >= 1)
            plan.order.push_back(entry);
    std::stable_sort(plan.order.begin(), plan.order.end(),
                     [&](const auto& a, const auto& b) { return start_of(a) < start_of(b); });
    for (const std::uint32_t insertion : insertions) {
        std::size_t at = 0;
        // Searches from the back, so the insertion lands behind earlier insertions with the same
        // number and directly before the slice or region. With no match, at stays 0, the front.
        for (std::size_t i = plan.order.size(); i-- > 0;)
            if (start_of(plan.order[i]) == kept[insertion].start) {
                at = i;
                break;
            }
        plan.order.insert(plan.order.begin() + static_cast<std::ptrdiff_t>(at), {true, insertion});
    }
    return plan;
}

// Pairs compare by kind and index, and gtest can print them when a comparison fails.
std::vector<std::pair<bool, std::uint32_t>> entries(const std::vector<LayoutEntry>& list) {
    std::vector<std::pair<bool, std::uint32_t>> out;
    for (const LayoutEntry& e : list) out.emplace_back(e.is_mutation, e.index);
    return out;
}

TEST(MutantLayout, ReusedPlanMatchesThePlainOne) {
    std::mt19937 rng(11);
    // Kept across rounds of different sizes, so anything left over from an earlier plan would show
    // as a mismatch.
    LayoutPlan reused;
    for (int round = 0; round < 2000; ++round) {
        const std::size_t slices = 1 + rng() % 40;
        std::vector<KeyNumbers> kept(1 + rng() % 12);
        for (KeyNumbers& k : kept) {
            // Starts lie within the gene, but ends go from start - 1 to start + 2 and may pass the
            // last slice: with 40 slices, start 40 can have end 42.
            k.start = 1 + static_cast<long long>(rng() % slices);
            k.end = k.start - 1 + static_cast<long long>(rng() % 4);  // insertions too
            k.is_region = true;
        }
        plan_layout(kept, slices, reused);
        const LayoutPlan plain = plain_plan(kept, slices);
        EXPECT_EQ(reused.sorted, plain.sorted) << round;
        EXPECT_EQ(entries(reused.order), entries(plain.order)) << round;
    }
}

// A removed key is put back at the end of the table. After K1 has been out and back the table
// reads K2, K3, K1, so taking out K2 leaves K3, K1 and not K1, K3.
TEST(CombinationSearch, AttemptsInOrderWithRestoredKeysAtTheEnd) {
    std::vector<std::vector<std::string>> kept, removed;
    for_each_attempt(table_of({"K1", "K2", "K3"}),
                     [&](const MutationTable& table, const std::vector<std::string>& gone) {
                         kept.push_back(table.keys());
                         removed.push_back(gone);
                     });
    const std::vector<std::vector<std::string>> expected_kept = {
        {"K1", "K2", "K3"}, {"K2", "K3"}, {"K3", "K1"}, {"K1", "K2"}, {"K3"}, {"K2"}, {"K1"}};
    const std::vector<std::vector<std::string>> expected_removed = {
        {}, {"K1"}, {"K2"}, {"K3"}, {"K1", "K2"}, {"K1", "K3"}, {"K2", "K3"}};
    EXPECT_EQ(kept, expected_kept);
    EXPECT_EQ(removed, expected_removed);
    int attempts = 0;
    for_each_attempt(table_of({"a", "b", "c", "d", "e"}),
                     [&](const auto&, const auto&) { ++attempts; });
    // Each non-empty choice of five mutations once: 2^5 - 1 = 31.
    EXPECT_EQ(attempts, 31);
}

// The search walks attempts by position; the table it stands for must hold them alike.
TEST(CombinationSearch, AttemptsByPositionFollowTheTable) {
    for (std::size_t n = 1; n <= 9; ++n) {
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < n; ++i) keys.push_back("m" + std::to_string(i));
        std::vector<std::vector<std::string>> by_table, by_position;
        for_each_attempt(table_of(keys), [&](const MutationTable& table, const auto& gone) {
            by_table.push_back(table.keys());
            // The bar separates kept from removed keys, so a key on the wrong side cannot go
            // unnoticed.
            by_table.back().push_back("|");
            by_table.back().insert(by_table.back().end(), gone.begin(), gone.end());
        });
        // Positions refer to the original key list, whatever order the kept ones arrive in.
        // Turning them back into keys makes both walks comparable, order included.
        for_each_attempt_by_position(n, [&](auto kept, auto removed) {
            std::vector<std::string>& attempt = by_position.emplace_back();
            for (const std::uint32_t p : kept) attempt.push_back(keys[p]);
            attempt.push_back("|");
            for (const std::size_t p : removed) attempt.push_back(keys[p]);
        });
        EXPECT_EQ(by_position, by_table) << n << " mutations";
    }
}

}  // namespace
}  // namespace genestitch
