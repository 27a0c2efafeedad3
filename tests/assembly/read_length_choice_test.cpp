#include "assembly/read_length_choice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "method/parameters.hpp"
#include "reference/notation.hpp"

namespace genestitch {
namespace {

std::string random_letters(std::mt19937& rng, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += "ACGT"[rng() % 4];
    return out;
}

// Genes whose IDs are prefixes of each other, one with a repeated stretch (its pairs held twice
// by one read, its repeated slices never marked twice over).
ReferenceGenes random_genes(std::mt19937& rng) {
    ReferenceGenes genes;
    const std::string repeat = random_letters(rng, 40);
    genes.push_back({"g1", random_letters(rng, 60 + rng() % 120)});
    genes.push_back({"g12", random_letters(rng, 20) + repeat + repeat + random_letters(rng, 30)});
    if (rng() % 2) genes.push_back({"g", random_letters(rng, 17)});  // no slice pair at all
    return genes;
}

// Pieces of the genes with flanks, of any length, some with an error, some holding a bracket of
// the markers' own among their letters (those reads are graded literally).
std::vector<std::string> random_reads(std::mt19937& rng, const ReferenceGenes& genes) {
    std::vector<std::string> reads(20 + rng() % 120);
    for (std::string& read : reads) {
        const std::string& gene = genes[rng() % genes.size()].sequence;
        const std::string source = random_letters(rng, 30) + gene + random_letters(rng, 30);
        const std::size_t length = 20 + rng() % 110;
        read = source.substr(rng() % source.size(), length);
        if (rng() % 6 == 0) read[rng() % read.size()] = 'N';
        if (rng() % 15 == 0) read.insert(rng() % read.size(), rng() % 2 ? "《" : "》");
    }
    return reads;
}

CleanDataFile file_of(const std::vector<std::string>& reads, HitCollector& collector) {
    CleanDataFile file;
    for (std::size_t r = 0; r < reads.size(); ++r)
        collector.search_read("@r" + std::to_string(r), reads[r], file.hits);
    for (std::uint32_t e = 0; e < file.hits.size(); ++e)
        if (file.hits[e].linked) file.linked.push_back(e);
    return file;
}

// The definition: a length confirms a pair of a file when at least kSupportThreshold of the
// gene's linked reads that are no shorter hold the two slices' markers side by side in their
// marked text.
std::size_t confirmed_plainly(const std::vector<CleanDataFile>& marked, const SliceTable& table,
                              std::int64_t length) {
    std::size_t confirmed = 0;
    for (const CleanDataFile& file : marked)
        for (std::uint32_t g = 0; g < table.genes.size(); ++g) {
            const GeneSlices& gene = table.genes[g];
            for (std::size_t i = 1; i < gene.slices.size(); ++i) {
                const std::string chain =
                    marker(gene.slices[i - 1].key) + marker(gene.slices[i].key);
                int holders = 0;
                for (const std::uint32_t e : file.linked) {
                    const HitRead& hit = file.hits[e];
                    holders += hit.gene == g && hit.length >= length &&
                               hit.marked.find(chain) != std::string_view::npos;
                }
                confirmed += holders >= kSupportThreshold;
            }
        }
    return confirmed;
}

// Every length tried, from twice the slice length to beyond the longest read.
TEST(ReadLengthChoice, ConfirmingLengthsCountAsTheDefinitionOnRandomReads) {
    std::mt19937 rng(52);
    for (int round = 0; round < 200; ++round) {
        const std::string context = "round " + std::to_string(round);
        const ReferenceGenes genes = random_genes(rng);
        const int k = round % 2 ? 21 : 18;
        const SliceTable table = cut_slices(genes, k);
        HitCollector unmarked(table, /*keep_marked_text=*/false), marking(table);
        std::vector<CleanDataFile> files, marked;
        std::vector<std::uint32_t> confirming;
        for (int f = 0; f < 1 + round % 2; ++f) {
            const std::vector<std::string> reads = random_reads(rng, genes);
            files.push_back(file_of(reads, unmarked));
            marked.push_back(file_of(reads, marking));
            const auto of_file = confirming_lengths(files.back(), unmarked, table);
            confirming.insert(confirming.end(), of_file.begin(), of_file.end());
        }
        const std::int64_t least = 2 * k;
        const std::size_t pairs = files.size() * adjacent_pairs(table);
        const ReadLengthChoice choice = choose_read_length(confirming, pairs, least);
        EXPECT_EQ(choice.pairs, pairs);

        const std::size_t at_least = confirmed_plainly(marked, table, least);
        std::int64_t chosen = least;
        for (std::int64_t length = least; length <= 140; ++length) {
            const std::size_t confirmed = confirmed_plainly(marked, table, length);
            ASSERT_EQ(choice.confirmed_at(length), confirmed) << context << " length " << length;
            if (at_least > 0 && confirmed == at_least) chosen = length;
        }
        EXPECT_EQ(choice.chosen, chosen) << context;
    }
}

TEST(ReadLengthChoice, TheLongestLengthThatLosesNoPair) {
    const struct {
        std::vector<std::uint32_t> confirming;
        std::int64_t chosen;
        std::vector<ReadLengthChoice::Step> steps;
    } cases[] = {
        {{}, 36, {}},  // nothing confirmed: every read kept
        {{100, 60, 100, 80}, 60, {{60, 4}, {80, 3}, {100, 2}}},
        {{50, 50}, 50, {{50, 2}}},
    };
    for (const auto& c : cases) {
        const ReadLengthChoice choice = choose_read_length(c.confirming, 10, 36);
        EXPECT_EQ(choice.chosen, c.chosen);
        ASSERT_EQ(choice.steps.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(choice.steps[i].up_to, c.steps[i].up_to);
            EXPECT_EQ(choice.steps[i].confirmed, c.steps[i].confirmed);
        }
        EXPECT_EQ(choice.confirmed_at(20), choice.confirmed_at(36));  // below least, as least
    }
}

}  // namespace
}  // namespace genestitch
