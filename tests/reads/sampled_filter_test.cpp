#include "reads/sampled_filter.hpp"

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

namespace genestitch {
namespace {

std::string random_text(std::mt19937& rng, std::size_t n,
                        const std::vector<std::string>& alphabet) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += alphabet[rng() % alphabet.size()];
    return out;
}

// A read the filter turns away must hold no slice, and a slice's start must be among those its
// sampled stretch gives, for tables small and large (each size picks its own stretch length),
// slices with N, lower case and multi-byte letters, and short reads.
TEST(SampledFilter, NeverTurnsAwayAReadThatHoldsASlice) {
    std::mt19937 rng(3);
    const std::vector<std::string> dna = {"A", "C", "G", "T"};
    const std::vector<std::string> odd = {"A", "C", "G", "T", "N", "a", "基"};
    for (const std::size_t gene_length : {200u, 90'000u, 420'000u})
        for (const int k : {18, 21}) {
            ReferenceGenes genes = {{"g", random_text(rng, gene_length, dna)},
                                    {"odd", random_text(rng, 300, odd)}};
            const SliceTable table = cut_slices(genes, k);
            const SampledFilter filter(table);
            // Megabase-like tables sample 15-byte stretches, small ones 12-byte stretches.
            EXPECT_EQ(filter.step(),
                      static_cast<std::size_t>(k) - (gene_length > 100'000 ? 14 : 11));
            std::unordered_set<std::string_view> exact;  // slices of k bytes, found by window
            std::vector<std::string_view> others;
            for (const GeneSlices& g : table.genes)
                for (const Slice& s : g.slices) {
                    if (s.sequence.size() == static_cast<std::size_t>(k))
                        exact.insert(s.sequence);
                    else
                        others.push_back(s.sequence);
                }
            for (int r = 0; r < 3000; ++r) {
                const GeneSlices& gene = table.genes[rng() % table.genes.size()];
                const std::string slice(gene.slices[rng() % gene.slices.size()].sequence);
                const std::string prefix = random_text(rng, rng() % 60, odd);
                const std::string read = r % 2 ? prefix + slice + random_text(rng, rng() % 60, dna)
                                               : random_text(rng, rng() % 160, r % 3 ? dna : odd);
                if (r % 2) {
                    // The one sample within the slice's first step says that it may start there.
                    const std::size_t step = filter.step();
                    const std::size_t sample = (prefix.size() + step - 1) / step;
                    ASSERT_TRUE((filter.sampled_hits(read) >> sample) & 1u) << read;
                    ASSERT_TRUE(
                        (filter.start_offsets(read, sample) >> (sample * step - prefix.size())) &
                        1u)
                        << read;
                }
                bool holds = false;
                for (std::size_t at = 0; at + static_cast<std::size_t>(k) <= read.size(); ++at)
                    holds = holds || exact.count(std::string_view(read).substr(
                                         at, static_cast<std::size_t>(k)));
                for (const std::string_view other : others)
                    holds = holds || read.find(other) != std::string::npos;
                if (holds) {
                    ASSERT_NE(filter.sampled_hits(read), 0u) << read;
                }
            }
        }
}

}  // namespace
}  // namespace genestitch
