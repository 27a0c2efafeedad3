#include "sample/placement.hpp"

#include <algorithm>

#include "reads/strand.hpp"

namespace genestitch {

namespace {

// The mapping quality of a read placed on one gene only, as mappers give a unique hit.
constexpr int kUniqueMappingQuality = 60;

}  // namespace

std::vector<std::string> gene_sequences(const SliceTable& table) {
    std::vector<std::string> genes;
    genes.reserve(table.genes.size());
    for (const GeneSlices& gene : table.genes) {
        std::string& sequence = genes.emplace_back();
        for (const Slice& slice : gene.slices) sequence += slice.sequence;
    }
    return genes;
}

void ReadPlacer::place_strand(std::string_view strand, bool reverse,
                              std::vector<GenePlacement>& out) {
    slices_.occurrences_in(strand, occurrences_);
    const auto k = static_cast<std::uint32_t>(table_.k);
    for (std::size_t i = 0; i < occurrences_.size();) {
        const std::uint32_t gene = occurrences_[i].gene;
        seeds_.clear();
        for (; i < occurrences_.size() && occurrences_[i].gene == gene; ++i) {
            const Occurrence& o = occurrences_[i];
            seeds_.push_back(
                {o.pos, o.slice * k,
                 static_cast<std::uint32_t>(table_.genes[gene].slices[o.slice].sequence.size())});
        }
        GenePlacement placed{gene, reverse, {}};
        if (aligner_.align(genes_[gene], strand, seeds_, placed.placement))
            out.push_back(std::move(placed));
    }
}

void ReadPlacer::place(const EvidenceRead& read, std::vector<GenePlacement>& out) {
    out.clear();
    place_strand(read.sequence, false, out);
    reverse_complement(read.sequence, reversed_);
    place_strand(reversed_, true, out);
    // Best first; of equals, the forward strand and the earlier gene, as the reads came.
    std::stable_sort(out.begin(), out.end(), [](const GenePlacement& a, const GenePlacement& b) {
        return a.placement.score > b.placement.score;
    });
    // One placement a gene: a read holding slices of a gene on both strands (a palindrome) keeps
    // its better one.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = out.size(); j-- > i + 1;)
            if (out[j].gene == out[i].gene) out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
}

std::uint8_t mapping_quality(const std::vector<GenePlacement>& placements) {
    if (placements.size() < 2) return kUniqueMappingQuality;
    const int best = placements[0].placement.score, second = placements[1].placement.score;
    if (best <= 0 || second >= best) return 0;
    return static_cast<std::uint8_t>(
        std::clamp(kUniqueMappingQuality * (best - second) / best, 0, kUniqueMappingQuality));
}

}  // namespace genestitch
