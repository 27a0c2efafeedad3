#include "assembly/mutant_assembly.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/literal_marking.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using Windows = std::vector<std::pair<int, int>>;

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
    EXPECT_EQ(good_windows({18, 18}, 0), (Windows{{1, 0}}));
}

// A gene whose ID is made of nucleotide letters and a working copy of reads of the gene with
// mutated stretches, re-marked and graded once on the fast path and once plainly.
struct SearchOutcome {
    std::string console;
    std::vector<std::string> reads;
    std::vector<Record> records;
};

enum class Path { fast, literal };

SearchOutcome search(const GeneSlices& gene, const MutationTable& selected,
                     std::vector<MarkedRead> reads, Path path, std::int64_t read_length) {
    testing::StepHarness h;
    WorkingCopy copy{std::move(reads)};
    ResultTable results;
    int record_number = 1;
    const GeneContext context{gene, "r.fq", PassKind::first, read_length, results, record_number};
    if (path == Path::fast)
        run_combination_search(h.session(), selected, copy, context);
    else
        testing::run_combination_search_literally(h.session(), selected, copy, context);
    std::vector<std::string> texts;
    for (const MarkedRead& read : copy.reads) texts.push_back(read.text);
    return {h.console(), texts, results.nucleotides()};
}

TEST(CombinationSearch, FastRemarkingEqualsLiteralOnRandomWorkingCopies) {
    std::mt19937 rng(99);
    const std::string letters = "ACGT";
    auto random_letters = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += letters[rng() % 4];
        return s;
    };
    int compared = 0;
    for (int round = 0; round < 150; ++round) {
        const std::string id = round % 2 ? "ACG" : "TTGCA";
        const std::string sequence = random_letters(18 * (4 + rng() % 5));
        const ReferenceGenes genes = {{id, sequence}};
        const SliceTable table = cut_slices(genes, 18);
        const GeneSlices& gene = table.genes[0];
        const int n = static_cast<int>(gene.slices.size());
        // Mutations: replacement texts that reads carry in place of some slices.
        MutationTable selected;
        std::vector<std::pair<int, std::string>> variants;
        const int mutations = 1 + static_cast<int>(rng() % 3);
        for (int m = 0; m < mutations; ++m) {
            const int at = 2 + static_cast<int>(rng() % static_cast<unsigned>(n - 2));
            const std::string text =
                rng() % 3 == 0 ? std::string(3 + 3 * (rng() % 2), 'A') : random_letters(18);
            selected.set(region_key(id, at, at), text);
            variants.emplace_back(at, text);
        }
        if (rng() % 4 == 0)
            selected.set(region_key(id, 3, 2), "ACG");  // an insertion found in the ID
        std::vector<MarkedRead> reads;
        for (int r = 0; r < 30; ++r) {
            std::string read = random_letters(rng() % 5);
            const int from = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
            const int to = std::min(n, from + static_cast<int>(rng() % 8));
            for (int s = from; s <= to; ++s) {
                std::string piece = gene.slices[static_cast<std::size_t>(s - 1)].sequence;
                for (const auto& [at, text] : variants)
                    if (at == s && rng() % 2) piece = text;
                read += piece;
            }
            reads.push_back(testing::mark_read_plainly(read + random_letters(rng() % 5), gene));
        }
        for (std::int64_t length : {60, 150}) {
            const SearchOutcome fast = search(gene, selected, reads, Path::fast, length);
            const SearchOutcome literal = search(gene, selected, reads, Path::literal, length);
            ASSERT_EQ(fast.console, literal.console);
            ASSERT_EQ(fast.reads, literal.reads);
            ASSERT_EQ(fast.records.size(), literal.records.size());
            compared += static_cast<int>(fast.records.size());
        }
    }
    EXPECT_GT(compared, 20);  // the random copies do assemble mutants
}

TEST(CombinationSearch, MarkersAreNeverRewritten) {
    // "CGA" occurs inside the markers of gene "ACGA" and among a read's own brackets: only the
    // letters between markers are re-marked.
    const ReferenceGenes genes = {
        {"ACGA", "TTTTTTTTTTTTTTTTTTGGGGGGGGGGGGGGGGGGCCCCCCCCCCCCCCCCCC"}};
    const SliceTable table = cut_slices(genes, 18);
    const GeneSlices& gene = table.genes[0];
    MutationTable selected;
    selected.set("ACGA<2-1", "CGA");
    const std::string read = std::string(18, 'T') + "CGA" + std::string(18, 'G') + "《CGA》";
    std::vector<MarkedRead> reads(5, marked_read_of(read, "", gene));
    const SearchOutcome out = search(gene, selected, reads, Path::fast, 150);
    EXPECT_EQ(out.reads[0], "《ACGA<1》《ACGA<2-1》《ACGA<2》《《ACGA<2-1》》");
    EXPECT_EQ(out.reads, search(gene, selected, reads, Path::literal, 150).reads);
}

}  // namespace
}  // namespace genestitch
