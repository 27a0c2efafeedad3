#include "mutations/candidates.hpp"

#include <gtest/gtest.h>

#include "support/genes.hpp"

namespace genestitch {
namespace {

GeneSlices gene_of(int slices, std::size_t last_length = 18) {
    return testing::numbered_gene("g", slices, last_length);
}

SideCandidates left_of(const std::string& head) {
    const std::string read = head + "《g<2》《g<3》";
    const std::vector<std::string_view> copy = {read};
    return left_candidates(copy, {0}, gene_of(4), 18);
}

TEST(LeftCandidates, StartCodonChoiceAtK18) {
    // Start codons at 0 and 18 of a 36-letter head: the 18 letters from position 18.
    const std::string a =
        "ATGCCCCCCCCCCCCCCC"
        "ATGCCCCCCCCCCCCCCC";
    SideCandidates out = left_of(a);
    EXPECT_EQ(out.primary, (std::vector<std::string>{"g<1-1@ATGCCCCCCCCCCCCCCC"}));
    EXPECT_EQ(out.backup, (std::vector<std::string>{"g<1-1@ATGCCCCCCCCCCCCCCC"}));
    EXPECT_EQ(out.open_reads, 1);
    // Nearest start 20 before the marker (20 is no multiple of 3), next one 36 before it.
    const std::string b =
        "ATGCCCCCCCCCCCCC"
        "ATGCCCCCCCCCCCCCCCCC";
    EXPECT_EQ(left_of(b).primary, (std::vector<std::string>{"g<1-1@" + b}));
    // Only start codon 15 before the marker: backup only.
    const std::string c =
        "CCCCCCCCCCCCCCCCCCCCC"
        "ATGCCCCCCCCCCCC";
    out = left_of(c);
    EXPECT_TRUE(out.primary.empty());
    EXPECT_EQ(out.backup, (std::vector<std::string>{"g<1-1@" + c.substr(c.size() - 18)}));
}

TEST(LeftCandidates, CodonForms) {
    const std::string tail = "CCCCCCCCCCCCCCC";
    EXPECT_EQ(left_of("CCC"
                      "atg" +
                      tail)
                  .primary.size(),
              1u);
    EXPECT_EQ(left_of("CCC"
                      "AUG" +
                      tail)
                  .primary.size(),
              1u);
    EXPECT_TRUE(left_of("CCC"
                        "Atg" +
                        tail)
                    .primary.empty());
    // Characters are counted, not bytes.
    EXPECT_EQ(left_of("基基ATG" + tail).primary, (std::vector<std::string>{"g<1-1@ATG" + tail}));
    EXPECT_EQ(left_of("基基ATG" + tail).backup, (std::vector<std::string>{"g<1-1@ATG" + tail}));
}

TEST(RightCandidates, StopCodonChoiceWithALongLastSlice) {
    const GeneSlices gene = gene_of(12, 20);
    auto right_of = [&](const std::string& tail) {
        const std::string read = "《g<10》《g<11》" + tail;
        const std::vector<std::string_view> copy = {read};
        return right_candidates(copy, {0}, gene, 18);
    };
    // Stop codons ending 20 and 23 letters after the marker: the 20-letter candidate.
    const std::string t =
        "CCCCCCCCCCCCCCCCCTAATAG"
        "CCCC";
    SideCandidates out = right_of(t);
    EXPECT_EQ(out.primary, (std::vector<std::string>{"g<12-12@" + t.substr(0, 20)}));
    EXPECT_EQ(out.backup, (std::vector<std::string>{"g<12-12@" + t.substr(0, 20)}));
    // The only stop codon ends 21 letters after the marker: 21 mod 3 differs from 20 mod 3.
    EXPECT_TRUE(right_of("CCCCCCCCCCCCCCCCCCtga"
                         "CCCC")
                    .primary.empty());
    EXPECT_TRUE(right_of("CCCCCCCCCCCCCCCCCTaA"
                         "CCCC")
                    .primary.empty());  // mixed case
}

TEST(MiddleCandidates, GapKeysAndFrames) {
    const GeneSlices gene = gene_of(10);
    auto middle_of = [&](const std::string& read) {
        return middle_candidates({read}, {0}, gene, 18);
    };
    EXPECT_EQ(middle_of("A《g<3》ACGTTA《g<5》C"), (std::vector<std::string>{"g<4-4@ACGTTA"}));
    EXPECT_TRUE(middle_of("《g<3》ACGT《g<5》").empty());
    EXPECT_EQ(middle_of("《g<3》AAACCC《g<4》"), (std::vector<std::string>{"g<4-3@AAACCC"}));
    EXPECT_TRUE(middle_of("《g<3》《g<6》TTT").empty());
    EXPECT_EQ(middle_of("《g<7》TTTGGG《g<2》"), (std::vector<std::string>{"g<8-1@TTTGGG"}));
    EXPECT_EQ(middle_of("《g<1》AAA《g<2》CCC《g<3》"),
              (std::vector<std::string>{"g<2-1@AAA", "g<3-2@CCC"}));
    // The same key twice in one read: the later text in the first place.
    EXPECT_EQ(middle_of("《g<1》AAA《g<3》GGG《g<1》TTT《g<3》"),
              (std::vector<std::string>{"g<2-2@TTT", "g<4-0@GGG"}));
    EXPECT_EQ(middle_candidates({"《g<1》GGG《g<1》"}, {0}, gene_of(1), 18),
              (std::vector<std::string>{"g<2-0@GGG"}));
}

// The gaps the middle search leaves out are exactly the out-of-frame ones, keyed alike.
TEST(OutOfFrameCandidates, AreTheGapsThatDoNotKeepTheFrame) {
    const GeneSlices gene = gene_of(10);
    const std::vector<std::string> reads = {
        "A《g<3》ACGTTA《g<5》C",              // 6: in frame
        "《g<3》ACGT《g<5》",                  // 4 for 18: a frameshift
        "《g<3》A《g<4》CC《g<5》GGG《g<6》",  // one base, two bases and a codon put in
        "《g<5》TTTTTTTTTTTTTTTTT《g<7》",     // 17 for 18: one base deleted
    };
    const std::vector<std::size_t> all = {0, 1, 2, 3};
    EXPECT_EQ(
        out_of_frame_candidates({reads.begin(), reads.end()}, all, gene, 18),
        (std::vector<std::string>{"g<4-4@ACGT", "g<4-3@A", "g<5-4@CC", "g<6-6@TTTTTTTTTTTTTTTTT"}));
    EXPECT_EQ(middle_candidates({reads.begin(), reads.end()}, all, gene, 18),
              (std::vector<std::string>{"g<4-4@ACGTTA", "g<6-5@GGG"}));
}

}  // namespace
}  // namespace genestitch
