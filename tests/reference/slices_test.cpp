/*
 * Compares cut_slices with a slow cutter that works on a list of letters, using random genes in a
 * one-byte and a mixed alphabet. The table is walked in step with the genes, and genes too short
 * for a slice are expected to be absent from it.
 */
#include "reference/slices.hpp"

#include <gtest/gtest.h>

#include <random>

#include "text/utf8.hpp"

namespace genestitch {
namespace {

// Letter by letter: k letters a slice, the rest joining the last one, no slice for a gene
// shorter than k.
std::vector<std::pair<std::string, std::string>> cut_letter_by_letter(const Gene& gene, int k) {
    // The gene is split into letters first because k counts letters, not bytes; 基 takes three
    // bytes but is one letter.
    std::vector<std::string> letters;
    for (std::size_t at = 0; at < gene.sequence.size();) {
        const std::size_t from = at;
        utf8::next(gene.sequence, at);
        letters.push_back(gene.sequence.substr(from, at - from));
    }
    std::vector<std::pair<std::string, std::string>> slices;
    const auto width = static_cast<std::size_t>(k);
    // Only full slices are taken here. With 40 letters and k = 18, i takes 0 and 18, and 36 + 18
    // is past the end.
    for (std::size_t i = 0; i + width <= letters.size(); i += width) {
        std::string sequence;
        for (std::size_t j = i; j < i + width; ++j) sequence += letters[j];
        slices.push_back({gene.id + "<" + std::to_string(slices.size() + 1), sequence});
    }
    // Letters 36 to 39 of that example join the second slice, making it 22 letters long. The empty
    // check keeps back() from being called for a gene shorter than k.
    for (std::size_t j = slices.size() * width; !slices.empty() && j < letters.size(); ++j)
        slices.back().second += letters[j];
    return slices;
}

// Plain and multi-byte genes of every length around a multiple of k.
TEST(CutSlices, CutsEveryGeneAsLetterByLetterDoes) {
    std::mt19937 rng(11);
    const std::vector<std::string> plain = {"A", "C", "G", "T", "n"};
    const std::vector<std::string> mixed = {"A", "C", "基", "é", "T"};
    ReferenceGenes genes;
    for (const auto* letters : {&plain, &mixed})
        for (std::size_t length = 0; length < 60; ++length) {
            Gene gene{"g" + std::to_string(genes.size()), ""};
            // The 5 is the size of both alphabets and must change with them.
            for (std::size_t i = 0; i < length; ++i) gene.sequence += (*letters)[rng() % 5];
            genes.push_back(gene);
        }
    for (const int k : {18, 21}) {
        const SliceTable table = cut_slices(genes, k);
        EXPECT_EQ(table.k, k);
        std::size_t next = 0;
        for (const Gene& gene : genes) {
            const auto expected = cut_letter_by_letter(gene, k);
            // Skips without advancing next, since such a gene has no entry in the table.
            if (expected.empty()) continue;
            ASSERT_LT(next, table.genes.size());
            const GeneSlices& cut = table.genes[next++];
            EXPECT_EQ(cut.gene_id, gene.id);
            ASSERT_EQ(cut.slices.size(), expected.size()) << gene.sequence;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(cut.slices[i].key, expected[i].first);
                EXPECT_EQ(cut.slices[i].sequence, expected[i].second);
            }
        }
        // Catches extra genes at the end of the table, which the loop would never look at.
        EXPECT_EQ(next, table.genes.size());
    }
}

}  // namespace
}  // namespace genestitch
