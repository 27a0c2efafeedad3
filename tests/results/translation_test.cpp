/*
 * Checks translation of whole sequences and of single codons against the expected letters.
 */
#include "results/translation.hpp"

#include <gtest/gtest.h>

namespace genestitch {
namespace {

// A stop gives _ and translation goes on after it. Codons are cut by character, not byte:
// ATG基CCTAG is ATG, 基CC, TAG, hence MX_.
TEST(Translation, CodonFormsStopsAndUntranslatableCodons) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ATGGCTTAA", "MA_"},    {"atggcttaa", "MA_"},  {"AUGGCUUAA", "MA_"},
        {"ATGgcuTGA", "MA_"},    {"ATGTAAGCT", "M_A"},  {"", ""},
        {"ATgGCTTAA", "MA_"},    {"AtgTAU", "MY"},      {"ATGNNNTAA", "MX_"},
        {"AT1 GC", "XX"},        {"ATG基CCTAG", "MX_"}, {"TTTTTCTTATTG", "FFLL"},
        {"TGGTGTTGCTAG", "WCC_"}};
    for (const auto& [sequence, protein] : cases)
        EXPECT_EQ(translate_gene_to_amino_acid(sequence), protein) << sequence;
}

// The last base changes fastest, so ATG has index 2×16 + 0×4 + 3 = 35, an M.
TEST(Translation, AllSixtyFourCodons) {
    const std::string bases = "TCAG";
    const std::string code = "FFLLSSSSYY__CC_WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
    std::size_t i = 0;
    for (char a : bases)
        for (char b : bases)
            for (char c : bases) EXPECT_EQ(amino_acid_of(std::string{a, b, c}), code[i++]);
}

}  // namespace
}  // namespace genestitch
