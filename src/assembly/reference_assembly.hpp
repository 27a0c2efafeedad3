#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/chain_support.hpp"
#include "assembly/coverage_level.hpp"
#include "method/parameters.hpp"
#include "reference/slices.hpp"
#include "results/result_table.hpp"

namespace genestitch {

// The slice number a marker's content names in the gene ("gene<3" is 3), as keys write it: no
// sign, no leading zero, at most the slice count; 0 for any other content.
class SlicePositions {
  public:
    explicit SlicePositions(const GeneSlices& gene)
        : prefix_(gene.gene_id + "<"), slices_(static_cast<int>(gene.slices.size())) {}
    // Inline: the grading calls it for every marker of every read.
    int operator()(std::string_view content) const {
        const std::size_t p = prefix_.size();
        if (content.size() <= p || content.size() > p + 9 || content[p] == '0') return 0;
        for (std::size_t i = p; i-- > 0;)
            if (content[i] != prefix_[i]) return 0;
        int value = 0;
        for (std::size_t i = p; i < content.size(); ++i) {
            if (content[i] < '0' || content[i] > '9') return 0;
            value = value * 10 + (content[i] - '0');
        }
        return value <= slices_ ? value : 0;
    }

  private:
    std::string prefix_;
    int slices_;
};

// Counts of slice chains in a gene's linked reads.
ChainSupport slice_chain_support(const GeneSlices& gene,
                                 const std::vector<std::string_view>& reads);

// Window test of width W at threshold T over a gene of N slices: every chain i..i+W-1 supported.
bool window_test(const ChainSupport& support, int slices, std::int64_t width, int threshold);

// Python-style floor division, for read lengths the user may enter as zero or negative.
std::int64_t floor_div(std::int64_t a, std::int64_t b);

struct CoverageGrade {
    int pairs = 0;
    int triples = 0;
    CoverageLevel level = CoverageLevel::none;
    bool assembled(int slices) const { return pairs == slices - 1; }
    std::string_view label(int slices) const;
};

// The pair, triple and window tests, in order; `on_level` hears each level the cascade reaches.
template <typename OnLevel>
CoverageGrade grade_coverage(const ChainSupport& support, int slices, int k,
                             std::int64_t read_length, OnLevel on_level);

}  // namespace genestitch

#include "assembly/reference_assembly_impl.hpp"
