/*
 * Checks the genetic code tables against a separately written list of their differences from the
 * standard code. One test first matches the two sets of ids, then walks all codons of each code,
 * taking the expected letter from the list or, where the list is silent, from the standard code.
 * The other test covers the default code and ids without a table.
 */
#include "reference/genetic_codes.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "reference/translation.hpp"

namespace genestitch {
namespace {

const std::string kBases = "TCAG";

// Reads the index as three base-4 digits, first base highest: 14 gives 0, 3, 2 and so TGA. The
// index must stay below 64, since index / 16 names no base beyond that.
std::string codon_of(std::size_t index) {
    return {kBases[index / 16], kBases[index / 4 % 4], kBases[index % 4]};
}

// Each code as NCBI describes it: the codons it reads otherwise than the standard code. Written
// apart from the tables' 64 letters, so that a letter typed wrong in either fails here.
const std::map<int, std::map<std::string, char>> kDifferences = {
    {1, {}},
    {2, {{"AGA", '_'}, {"AGG", '_'}, {"ATA", 'M'}, {"TGA", 'W'}}},
    {3, {{"ATA", 'M'}, {"CTT", 'T'}, {"CTC", 'T'}, {"CTA", 'T'}, {"CTG", 'T'}, {"TGA", 'W'}}},
    {4, {{"TGA", 'W'}}},
    {5, {{"AGA", 'S'}, {"AGG", 'S'}, {"ATA", 'M'}, {"TGA", 'W'}}},
    {6, {{"TAA", 'Q'}, {"TAG", 'Q'}}},
    {9, {{"AAA", 'N'}, {"AGA", 'S'}, {"AGG", 'S'}, {"TGA", 'W'}}},
    {10, {{"TGA", 'C'}}},
    {11, {}},
    {12, {{"CTG", 'S'}}},
    {13, {{"AGA", 'G'}, {"AGG", 'G'}, {"ATA", 'M'}, {"TGA", 'W'}}},
    {14, {{"AAA", 'N'}, {"AGA", 'S'}, {"AGG", 'S'}, {"TAA", 'Y'}, {"TGA", 'W'}}},
    {15, {{"TAG", 'Q'}}},
    {16, {{"TAG", 'L'}}},
    {21, {{"AAA", 'N'}, {"AGA", 'S'}, {"AGG", 'S'}, {"ATA", 'M'}, {"TGA", 'W'}}},
    {22, {{"TCA", '_'}, {"TAG", 'L'}}},
    {23, {{"TTA", '_'}}},
    {24, {{"AGA", 'S'}, {"AGG", 'K'}, {"TGA", 'W'}}},
    {25, {{"TGA", 'G'}}},
};

TEST(GeneticCodes, EveryTableDiffersFromTheStandardCodeWhereNcbiSaysAndNowhereElse) {
    const GeneticCode standard;
    std::set<int> ids;
    for (const GeneticCodeTable& table : genetic_code_tables()) ids.insert(table.id);
    std::set<int> described;
    for (const auto& [id, differences] : kDifferences) described.insert(id);
    // Comparing whole sets fails both for a table that the list does not describe and for a
    // described id that has no table; the loop below alone would miss the first.
    EXPECT_EQ(ids, described);
    for (const auto& [id, differences] : kDifferences) {
        const auto code = GeneticCode::of_id(id);
        // Stops the test here, because the lines below dereference the optional.
        ASSERT_TRUE(code) << id;
        EXPECT_EQ(code->id(), id);
        EXPECT_FALSE(code->name().empty()) << id;
        for (std::size_t c = 0; c < kCodons; ++c) {
            const std::string codon = codon_of(c);
            const auto differs = differences.find(codon);
            // The fallback is what proves "nowhere else": under code 4 only TGA comes from the
            // list, and the other codons must equal the standard letter.
            const char expected =
                differs == differences.end() ? amino_acid_of(codon, standard) : differs->second;
            EXPECT_EQ(amino_acid_of(codon, *code), expected) << "table " << id << " " << codon;
            if (differs != differences.end()) {
                // Checks the list itself: an entry that repeats the standard letter would describe
                // no difference.
                EXPECT_NE(expected, amino_acid_of(codon, standard))
                    << "table " << id << " " << codon;
            }
        }
    }
}

TEST(GeneticCodes, TheStandardCodeIsTheDefaultAndUnknownIdsHaveNone) {
    EXPECT_EQ(GeneticCode().id(), 1);
    EXPECT_TRUE(GeneticCode().is_standard());
    // An optional without a value is unequal to any code, so this also shows that id 1 is found.
    EXPECT_EQ(GeneticCode(), GeneticCode::of_id(1));
    EXPECT_FALSE(GeneticCode::of_id(11)->is_standard());  // the same letters, another code
    // These ids lie below the first table, in the gaps between tables and past the last one. Each
    // must give an empty result, not fall back to the standard code.
    for (const int id : {0, 7, 8, 17, 18, 19, 20, 26, 33, -1, 1000})
        EXPECT_FALSE(GeneticCode::of_id(id)) << id;
}

}  // namespace
}  // namespace genestitch
