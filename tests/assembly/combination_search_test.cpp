/*
 * Runs the combination search three ways on the same marked reads and requires the same console
 * text, the same re-marked reads and the same records from each. The literal search in the test
 * support is the yardstick; the other two are the real search with its normal chain budget and
 * with a budget of zero. One test feeds them random genes, mutations and reads from a fixed seed,
 * so a failure can be repeated. The other pins down the exact marked text of one small read, where
 * a mutation's letters also occur inside the gene's ID.
 */
#include "assembly/combination_search.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/literal_paths.hpp"
#include "support/run_harness.hpp"

namespace genestitch {
namespace {

// A gene whose ID is made of nucleotide letters and a working copy of reads of the gene with
// mutated stretches, re-marked and graded once on the fast path and once plainly.
struct SearchOutcome {
    std::string console;
    std::vector<std::string> reads;
    std::vector<std::pair<std::string, std::string>> records;  // name and text
};

// `fast` and `recounted` call the same function and differ in the chain budget alone: kChainBudget
// against 0. A new shortcut that depends on the budget is therefore checked both with and without
// it.
enum class Path { fast, recounted, literal };

// `reads` is taken by value because the search rewrites the texts in its working copy. Each path
// thus starts from the same reads, with its own empty results and the record number back at 1.
SearchOutcome search(const GeneSlices& gene, const MutationTable& selected,
                     std::vector<MarkedRead> reads, Path path, std::int64_t read_length) {
    testing::StepHarness h;
    WorkingCopy copy{std::move(reads)};
    ResultTable results;
    int record_number = 1;
    const GeneInPass in_pass{gene, "r.fq", 18, PassKind::first, read_length};
    RecordPrinter printer;
    const RecordSink records{results, printer, record_number};
    if (path == Path::literal)
        testing::run_combination_search_literally(h.session(), selected, copy, in_pass, records);
    else
        run_combination_search(h.session(), selected, copy, in_pass, records,
                               path == Path::fast ? kChainBudget : 0);
    std::vector<std::string> texts;
    for (const MarkedRead& read : copy.reads) texts.push_back(read.text);
    std::vector<std::pair<std::string, std::string>> recorded;
    for (const Record& r : results.nucleotides()) recorded.emplace_back(r.name, r.text);
    return {h.console(), texts, recorded};
}

TEST(CombinationSearch, FastPathsEqualTheLiteralOnRandomWorkingCopies) {
    std::mt19937 rng(99);
    const std::string letters = "ACGT";
    auto random_letters = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += letters[rng() % 4];
        return s;
    };
    // A number from 0 to n - 1; n must be positive, since the remainder by zero is undefined.
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int compared = 0;
    for (int round = 0; round < 150; ++round) {
        // Both IDs consist of letters that sequences use as well, so a mutation's text can also
        // occur inside a marker. In odd rounds the ID "ACG" is the very text that some insertions
        // below are given.
        const std::string id = round % 2 ? "ACG" : "TTGCA";
        const std::string sequence = random_letters(18 * (5 + rng() % 5));
        const ReferenceGenes genes = {{id, sequence}};
        const SliceTable table = cut_slices(genes, 18);
        const GeneSlices& gene = table.genes[0];
        const int n = static_cast<int>(gene.slices.size());
        // Mutations: texts that reads carry in place of slices first..last (none for an
        // insertion, which comes before slice `first`).
        struct Variant {
            int first, last;
            std::string text;
        };
        MutationTable selected;
        std::vector<Variant> variants;
        const int mutations = 1 + below(6);
        for (int m = 0; m < mutations; ++m) {
            Variant v;
            switch (below(6)) {
                case 0:  // a changed start
                    // Replaces slice 1, or slices 1 and 2, with 18, 21 or 24 letters that begin
                    // with ATG.
                    v = {1, 1 + below(2),
                         "ATG" + random_letters(15 + 3 * static_cast<std::size_t>(below(3)))};
                    break;
                case 1:  // a changed end
                    v = {n - below(2), n, random_letters(18) + "TAA"};
                    break;
                case 2:  // an insertion
                    // Comes before one of the slices 2 to n. With `last` one less than `first` the
                    // region is empty: an insertion before slice 4 has first 4 and last 3.
                    v.first = 2 + below(n - 1);
                    v.last = v.first - 1;
                    v.text = below(2) ? "ACG" : random_letters(6);
                    break;
                case 3:  // a text another mutation has too
                    // Takes the text of an earlier mutation but moves it to a single inner slice,
                    // so one text can stand for two regions. With no earlier mutation to copy, the
                    // default case draws a new one.
                    if (!variants.empty()) {
                        v = variants[static_cast<std::size_t>(
                            below(static_cast<int>(variants.size())))];
                        v.first = v.last = 2 + below(n - 2);
                        break;
                    }
                    [[fallthrough]];
                default:
                    // One or two inner slices, never the first or the last. A third of the texts
                    // are just AAA or AAAAAA, short enough to turn up elsewhere in a read and, in
                    // a run of A's, to match at overlapping places.
                    v.first = 2 + below(n - 2);
                    v.last = std::min(n - 1, v.first + below(2));
                    v.text = below(3) == 0
                                 ? std::string(3 + 3 * static_cast<std::size_t>(below(2)), 'A')
                                 : random_letters(18);
            }
            selected.set(region_key(id, v.first, v.last), v.text);
            variants.push_back(v);
        }
        std::vector<MarkedRead> reads;
        for (int r = 0; r < 40; ++r) {
            std::string read = random_letters(rng() % 5);
            if (below(12) == 0) read += "《";  // brackets that do not pair up
            const int from = 1 + below(n);
            const int to = std::min(n, from + below(9));
            // Walks the slices `from` to `to`, each time taking a mutation that starts at `s` or
            // the slice itself. A mutation of slices 3 to 4 moves `s` from 3 to 5; if the read
            // ends at slice 3 it doesn't fit, and slice 3 is added unchanged.
            for (int s = from; s <= to;) {
                const Variant* taken = nullptr;
                // Each mutation starting here is taken with an even chance and a later one
                // displaces an earlier, so reads of one round disagree about the same region.
                for (const Variant& v : variants)
                    if (v.first == s && below(2)) taken = &v;
                if (taken && taken->last < taken->first) {
                    read += taken->text;  // then slice s itself
                    // Cleared so that the code below adds slice `s` and moves on. Kept, the
                    // insertion would pass the next test and set `s` back to its own value,
                    // without end.
                    taken = nullptr;
                }
                if (taken && taken->last <= to) {
                    read += taken->text;
                    s = taken->last + 1;
                    continue;
                }
                read += gene.slices[static_cast<std::size_t>(s - 1)].sequence;
                ++s;
            }
            reads.push_back(testing::mark_read_plainly(read + random_letters(rng() % 5), gene));
        }
        // The literal search runs once for each read length and both other paths are held against
        // that result.
        for (std::int64_t length : {60, 150}) {
            const SearchOutcome literal = search(gene, selected, reads, Path::literal, length);
            for (const Path path : {Path::fast, Path::recounted}) {
                const SearchOutcome fast = search(gene, selected, reads, path, length);
                ASSERT_EQ(fast.console, literal.console);
                ASSERT_EQ(fast.reads, literal.reads);
                ASSERT_EQ(fast.records, literal.records);
            }
            compared += static_cast<int>(literal.records.size());
        }
    }
    // Guards against an empty comparison: if no round gave any records, the equalities above would
    // hold without showing anything.
    EXPECT_GT(compared, 50);  // the random copies do assemble mutants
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
    // Replacing CGA everywhere would also hit the ID and turn 《ACGA<1》 into 《A《ACGA<2-1》<1》.
    // Instead the CGA between slices 1 and 2 and the one in the read's own brackets each become a
    // marker, and those brackets stay, which gives the doubled ones at the end.
    EXPECT_EQ(out.reads[0], "《ACGA<1》《ACGA<2-1》《ACGA<2》《《ACGA<2-1》》");
    EXPECT_EQ(out.reads, search(gene, selected, reads, Path::literal, 150).reads);
}

}  // namespace
}  // namespace genestitch
