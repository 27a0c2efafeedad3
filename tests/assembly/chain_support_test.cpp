/*
 * Checks the chain counts of slice_chain_support against a plain substring search over the same
 * reads. Random marked reads are built for genes of 1 to 12 slices, then each chain from a first
 * to a last slice is counted both ways under several caps. The generator has a fixed seed, so a
 * failing round comes back on the next run.
 */
#include "assembly/chain_support.hpp"

#include <gtest/gtest.h>

#include <random>

#include "assembly/reference_assembly.hpp"
#include "support/genes.hpp"
#include "support/literal_paths.hpp"

namespace genestitch {
namespace {

// Random marked reads of gene "ACG" (an ID made of nucleotide letters): runs in and out of order,
// repeats, foreign text, stray brackets and markers of another gene.
std::string random_marked_read(std::mt19937& rng, int slices) {
    // Numbers reach one past the gene's last slice, so markers of a slice it does not have occur
    // too.
    std::uniform_int_distribution<int> piece(0, 9), number(1, slices + 1);
    std::string read;
    const int parts = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < parts; ++i) {
        switch (piece(rng)) {
            case 0:
                read += "AC";
                break;
            case 1:
                read += "《ACG<" + std::to_string(number(rng)) + "》";
                break;
            case 2:
                read += rng() % 20 == 0 ? "《" : "T";
                break;
            case 3:
                read += rng() % 20 == 0 ? "》" : "G";
                break;
            case 4:
                read += "《AC<2》";
                break;
            case 5:
                // A leading zero makes a different text: "<02" must not count as slice 2.
                read += "《ACG<0" + std::to_string(number(rng)) + "》";
                break;
            // Pieces 6 to 9 land here, so about four in ten are rising runs of one to five
            // markers, which may run past the last slice.
            default: {
                int n = number(rng);
                const int run = 1 + static_cast<int>(rng() % 5);
                for (int j = 0; j < run; ++j) read += "《ACG<" + std::to_string(n++) + "》";
            }
        }
    }
    return read;
}

TEST(ChainSupport, CountsEqualTheSubstringTestOnRandomReads) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const int slices = 1 + round % 12;
        const GeneSlices gene = testing::numbered_gene("ACG", slices);
        std::vector<std::string> texts;
        // May be 0, which covers a gene without reads.
        const int reads = static_cast<int>(rng() % 30);
        for (int r = 0; r < reads; ++r) texts.push_back(random_marked_read(rng, slices));
        // The views point into texts, which must not change from here on.
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        const ChainSupport support = slice_chain_support(gene, views);
        for (int first = 1; first <= slices; ++first)
            for (int last = first; last <= slices; ++last) {
                std::string chain;
                for (int i = first; i <= last; ++i) chain += marker(slice_key("ACG", i));
                // A count stops at its cap. There are at most 29 reads, so 100 gives the full
                // number while the small caps test the cut.
                for (int cap : {1, 4, 5, 100})
                    ASSERT_EQ(support.count(first, last, cap),
                              testing::reads_holding(views, chain, cap))
                        << "chain " << first << ".." << last;
            }
        // With last before first there is no marker to find, and each read holds the empty text,
        // so the count is the number of reads.
        EXPECT_EQ(support.count(2, 1, 100), reads);  // the empty chain
    }
}

}  // namespace
}  // namespace genestitch
