/*
 * Checks how reads with slice markers are sorted into left-open, right-open and gapped ones, and
 * the ReadShape that describes a single read. Named cases put one read at a time through
 * classify_reads. shape_of is first checked on a fixed read, then compared on random text with
 * plain_shape, which searches for each item separately; both must agree on errors too.
 */
#include "mutations/read_classes.hpp"

#include <gtest/gtest.h>

#include <random>

#include "reference/nucleotides.hpp"
#include "support/genes.hpp"

namespace genestitch {
namespace {

GeneSlices gene_of(int slices, std::size_t last_length = 18) {
    return testing::numbered_gene("g", slices, last_length);
}

// The three flags are independent: a read may be in several sets or in none. The name becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct ClassCase {
    const char* name;
    std::string read;
    bool left, right, gapped;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClassCase. Failures then show the case's name.
void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.name;
}

class Classification : public ::testing::TestWithParam<ClassCase> {};

TEST_P(Classification, SortsIntoTheThreeSets) {
    const GeneSlices gene = gene_of(4);
    const ReadClasses classes = classify_reads({GetParam().read}, gene, 18);
    // One read goes in, so a set holds either one entry or none.
    EXPECT_EQ(classes.left_open.size() == 1, GetParam().left);
    EXPECT_EQ(classes.right_open.size() == 1, GetParam().right);
    EXPECT_EQ(classes.gapped.size() == 1, GetParam().gapped);
}

// The gene has 4 slices and the slice length is 18. Before marker 2 one slice is absent, so 18
// letters are enough and 17 are not; before marker 3 it takes 36, and 30 fail. Likewise after
// marker 2 slices 3 and 4 are absent: 36 letters pass, 35 do not.
INSTANTIATE_TEST_SUITE_P(
    Reads, Classification,
    ::testing::Values(
        ClassCase{"left_open_example", "GGATGAAACCCGGGTTTAAA《g<2》《g<3》", true, false, false},
        ClassCase{"head_of_19", "GATGAAACCCGGGTTTAAA《g<2》《g<3》", true, false, false},
        ClassCase{"head_too_short", "ATGAAACCCGGGTTTAA《g<2》《g<3》", false, false, false},
        ClassCase{"n_letters_do_not_count", "NNNATGAAACCCGGGTTTAA《g<2》《g<3》", false, false,
                  false},
        ClassCase{"holds_first_slice_later", std::string(40, 'C') + "《g<3》《g<1》", false, false,
                  false},
        ClassCase{"needs_two_slices_before_marker_3", std::string(30, 'C') + "《g<3》《g<4》",
                  false, false, false},
        ClassCase{"right_open", "《g<1》《g<2》" + std::string(36, 'T'), false, true, false},
        ClassCase{"right_open_short_tail", "《g<1》《g<2》" + std::string(35, 'T'), false, false,
                  false},
        ClassCase{"adjacent_markers_not_gapped", "CC《g<1》《g<2》《g<3》GG", false, false, false},
        ClassCase{"text_between_markers", "《g<1》《g<2》AC《g<3》", false, false, true},
        ClassCase{"all_three", std::string(18, 'A') + "《g<2》AC《g<3》" + std::string(18, 'T'),
                  true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadShape, NumbersReadFromTheLeftAndCountsOfBrackets) {
    const GeneSlices gene = gene_of(12, 20);
    // The numbers are those of the first and last markers in reading order, not the smallest and
    // largest: 3 appears in neither. 基 stays in the head but is not counted. Only markers 7 and 3
    // touch, hence one adjacent pair.
    const ReadShape shape = shape_of("AC基T《g<7》《g<3》GG《g<11》TTA", EndMarkers(gene));
    EXPECT_EQ(shape.first_number, 7);
    EXPECT_EQ(shape.last_number, 11);
    EXPECT_EQ(shape.head, "AC基T");
    EXPECT_EQ(shape.head_count, 3u);
    EXPECT_EQ(shape.tail_count, 3u);
    EXPECT_EQ(shape.closing, 3u);
    EXPECT_EQ(shape.adjacent, 1u);
}

// The shape as defined: a search for each bracket and each end marker.
ReadShape plain_shape(std::string_view text, const EndMarkers& ends) {
    const auto count = [text](std::string_view what) {
        std::size_t n = 0;
        for (std::size_t p = text.find(what); p != std::string_view::npos;
             p = text.find(what, p + what.size()))
            ++n;
        return n;
    };
    ReadShape shape;
    const std::size_t last_close = text.rfind(kCloseBracket);
    // Without an opening bracket find gives npos, and the head is the whole text.
    shape.head = text.substr(0, text.find(kOpenBracket));
    // The closing bracket takes 3 bytes in UTF-8, so the tail starts 3 bytes after its position.
    shape.tail =
        last_close == std::string_view::npos ? std::string_view{} : text.substr(last_close + 3);
    // A read that holds the gene's first marker anywhere gets no head count, however long its
    // head; the last marker does the same for the tail.
    if (text.find(ends.first) == std::string_view::npos)
        shape.head_count = count_nucleotide_letters(shape.head);
    if (text.find(ends.last) == std::string_view::npos)
        shape.tail_count = count_nucleotide_letters(shape.tail);
    shape.closing = count(kCloseBracket);
    shape.adjacent = count("》《");
    if (last_close != std::string_view::npos) {
        shape.first_number = marker_number_before(text, text.find(kCloseBracket));
        shape.last_number = marker_number_before(text, last_close);
    }
    return shape;
}

TEST(ReadShape, OneScanMatchesASearchPerBracket) {
    const GeneSlices gene = gene_of(12, 20);
    const EndMarkers ends(gene);
    // Letters whose UTF-8 begins like the brackets' (の, 〇), and stray brackets.
    const std::vector<std::string> pieces = {"A",       "CG",       "基",      "の", "〇",
                                             "《g<1》", "《g<12》", "《g<5》", "》", "《"};
    std::mt19937 rng(3);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // The piece count is drawn once, in the initializer: up to 11 in odd rounds, up to 39 in
        // even ones.
        for (int i = static_cast<int>(rng() % (round % 2 ? 12 : 40)); i > 0; --i)
            text += pieces[rng() % pieces.size()];
        // Turns an exception into its message beside a default shape, so both versions must fail
        // on the same texts with the same words. Head and tail are views into text, which outlives
        // the comparisons.
        const auto shape_or_error = [&](auto shape) -> std::pair<ReadShape, std::string> {
            try {
                return {shape(text, ends), ""};
            } catch (const std::exception& e) {
                return {ReadShape{}, e.what()};
            }
        };
        const auto [plain, plain_error] = shape_or_error(plain_shape);
        const auto [fast, error] = shape_or_error(shape_of);
        ASSERT_EQ(error, plain_error) << text;
        EXPECT_EQ(fast.head, plain.head) << text;
        EXPECT_EQ(fast.tail, plain.tail) << text;
        EXPECT_EQ(fast.head_count, plain.head_count) << text;
        EXPECT_EQ(fast.tail_count, plain.tail_count) << text;
        EXPECT_EQ(fast.closing, plain.closing) << text;
        EXPECT_EQ(fast.adjacent, plain.adjacent) << text;
        EXPECT_EQ(fast.first_number, plain.first_number) << text;
        EXPECT_EQ(fast.last_number, plain.last_number) << text;
    }
}

TEST(Classification, SingleSliceGeneIsNeverOpen) {
    const GeneSlices gene = gene_of(1);
    // Both ends have 40 letters, far above 18, but marker 1 is the first and the last slice at
    // once, so neither side is open. The TTT between the markers still makes a gap.
    const ReadClasses classes = classify_reads(
        {std::string(40, 'A') + "《g<1》TTT《g<1》" + std::string(40, 'A')}, gene, 18);
    EXPECT_TRUE(classes.left_open.empty());
    EXPECT_TRUE(classes.right_open.empty());
    EXPECT_EQ(classes.gapped.size(), 1u);
}

}  // namespace
}  // namespace genestitch
