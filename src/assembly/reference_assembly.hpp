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
