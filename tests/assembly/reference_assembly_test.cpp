/*
 * Checks how well reads cover an unmutated gene: which levels are announced, whether the gene
 * counts as assembled and which label it gets. Reads are written as chains of slice markers, since
 * the grading works on marked reads. Each case expands its reads into copies, counts their support
 * for chains of slices, and passes that with slice count, slice length and read length to the
 * grading. A separate test covers a read that holds the same chain twice.
 */
#include "assembly/reference_assembly.hpp"

#include <gtest/gtest.h>

#include "support/genes.hpp"

namespace genestitch {
namespace {

// The ID "G" has to be the one chain uses, or no marker in the reads would belong to the gene.
GeneSlices gene_of(int slices) {
    return testing::numbered_gene("G", slices);
}

// Markers of slices first to last, both included, with no letters between them.
std::string chain(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += marker(slice_key("G", i));
    return text;
}

// Every window of eight slices of a 20-slice gene held by four reads, and one read of the whole
// gene.
std::vector<std::pair<std::string, int>> overlapping_windows() {
    // The windows start at 1 to 13, the last being 13 to 20. Four copies plus the read of the
    // whole gene make five reads for each window.
    std::vector<std::pair<std::string, int>> reads = {{chain(1, 20), 1}};
    for (int i = 1; i <= 13; ++i) reads.emplace_back(chain(i, i + 7), 4);
    return reads;
}

// messages lists the announced levels in order. label is compared only when assembled is true, so
// cases that are not assembled leave it empty.
struct GradeCase {
    const char* name;
    int slices;
    std::int64_t read_length;
    std::vector<std::pair<std::string, int>> reads;  // marked read, how many copies
    std::vector<const char*> messages;
    bool assembled;
    std::string_view label;
};
// gtest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const GradeCase& c, std::ostream* os) {
    *os << c.name;
}

class Grading : public ::testing::TestWithParam<GradeCase> {};

TEST_P(Grading, MessagesAssemblyAndLabel) {
    const GradeCase& c = GetParam();
    const GeneSlices gene = gene_of(c.slices);
    std::vector<std::string> texts;
    for (const auto& [read, copies] : c.reads)
        for (int i = 0; i < copies; ++i) texts.push_back(read);
    // The views point into texts, so texts must be complete before this line and must outlive
    // them.
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<const char*> messages;
    const CoverageGrade grade = grade_coverage(
        slice_chain_support(gene, views), c.slices, 18, c.read_length, [&](CoverageLevel m) {
            messages.push_back(m == CoverageLevel::good        ? "good"
                               : m == CoverageLevel::excellent ? "excellent"
                                                               : "fair");
        });
    // Turned into std::string first, because comparing const char* would compare addresses and not
    // the words.
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end()),
              std::vector<std::string>(c.messages.begin(), c.messages.end()));
    EXPECT_EQ(grade.assembled(c.slices), c.assembled);
    if (c.assembled) {
        EXPECT_EQ(grade.label(c.slices), c.label);
    }
}

// Announced levels and assembly are separate results: six slices without reads announce good and
// are still not assembled. The pairs show the limit, five reads joining two slices where four do
// not. In the triples case the chains of four start two slices apart, so every three neighbours
// lie in one chain, while four such as 2 to 5 do not. Names become part of the test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Genes, Grading,
    ::testing::Values(
        GradeCase{"one_slice_without_reads", 1, 150, {}, {}, true, kVeryPoor},
        GradeCase{"two_slices_five_pairs", 2, 150, {{chain(1, 2), 5}}, {}, true, kPoor},
        GradeCase{"two_slices_four_pairs", 2, 150, {{chain(1, 2), 4}}, {}, false, {}},
        GradeCase{
            "five_slices_fair_without_windows", 5, 150, {{chain(1, 5), 5}}, {"fair"}, true, kFair},
        GradeCase{"six_slices_good_without_windows", 6, 150, {}, {"good"}, false, {}},
        GradeCase{"six_slices_assembled_good", 6, 150, {{chain(1, 6), 5}}, {"good"}, true, kGood},
        GradeCase{"seven_slices_excellent",
                  7,
                  150,
                  {{chain(1, 7), 5}},
                  {"good", "excellent"},
                  true,
                  kExcellent},
        GradeCase{"seven_slices_three_full_reads",
                  7,
                  150,
                  {{chain(1, 7), 3}, {chain(1, 4), 2}, {chain(4, 7), 2}},
                  {},
                  true,
                  kVeryPoor},
        GradeCase{"twenty_slices_every_window",
                  20,
                  150,
                  overlapping_windows(),
                  {"good", "excellent"},
                  true,
                  kExcellent},
        GradeCase{"twenty_slices_triples_only",
                  20,
                  150,
                  {{chain(1, 4), 5},
                   {chain(3, 6), 5},
                   {chain(5, 8), 5},
                   {chain(7, 10), 5},
                   {chain(9, 12), 5},
                   {chain(11, 14), 5},
                   {chain(13, 16), 5},
                   {chain(15, 18), 5},
                   {chain(17, 20), 5}},
                  {},
                  true,
                  kPoor},
        GradeCase{"reads_shorter_than_two_slices", 3, 35, {{chain(1, 3), 9}}, {}, true, kPoor},
        GradeCase{"reads_of_two_slices_never_fair",
                  3,
                  53,
                  {{chain(1, 2), 9}, {chain(2, 3), 9}},
                  {"good", "excellent"},
                  true,
                  kExcellent},
        GradeCase{
            "negative_length_fails_every_window", 2, -5, {{chain(1, 2), 9}}, {}, true, kPoor}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Grading, ReadHoldingAChainTwiceCountsOnce) {
    const GeneSlices gene = gene_of(2);
    // Four reads with the chain twice each: eight occurrences, but a support of 4.
    std::vector<std::string> texts(4, chain(1, 2) + "AC" + chain(1, 2));
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    EXPECT_EQ(slice_chain_support(gene, views).count(1, 2, 100), 4);
}

}  // namespace
}  // namespace genestitch
