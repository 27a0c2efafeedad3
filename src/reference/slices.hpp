#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "reference/notation.hpp"
#include "reference/reference_reader.hpp"

namespace genestitch {

struct Slice {
    int number;  // from 1
    std::string key;
    std::string sequence;
};

struct GeneSlices {
    std::string gene_id;
    std::vector<Slice> slices;  // slice n is slices[n - 1]; its size is the gene's slice count
    std::size_t last_slice_length() const;  // in characters
};

// The slices of every gene, genes in reference order, only those with slices.
struct SliceTable {
    int k = 0;  // the slice length
    std::vector<GeneSlices> genes;
};

// Cuts every gene into slices of k characters; the remainder joins the gene's last slice, and a
// gene shorter than k gets none and is left out.
SliceTable cut_slices(const ReferenceGenes& genes, int k);

}  // namespace genestitch
