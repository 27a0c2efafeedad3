#pragma once
// Genes whose slices are known by number only, for tests that work on marked reads.
#include <string>

#include "reference/slices.hpp"

namespace genestitch::testing {

// A gene of `slices` slices of 18 letters; the last one `last_length` letters long.
inline GeneSlices numbered_gene(const std::string& id, int slices, std::size_t last_length = 18) {
    GeneSlices gene{id, {}, {}};
    for (int i = 1; i <= slices; ++i)
        gene.add_slice(slice_key(id, i), std::string(i == slices ? last_length : 18, 'A'));
    return gene;
}

}  // namespace genestitch::testing
