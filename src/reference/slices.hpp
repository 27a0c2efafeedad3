#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_arena.hpp"
#include "reference/notation.hpp"
#include "reference/reference_reader.hpp"

namespace genestitch {

// A slice's texts live in its gene's storage: a panel of thousands of genes has hundreds of
// thousands of slices, which then cost no allocation each.
// Slice n of a gene is its slices[n - 1].
struct Slice {
    std::string_view key;
    std::string_view sequence;
};

struct GeneSlices {
    std::string gene_id;
    std::vector<Slice> slices;  // slice n is slices[n - 1]; its size is the gene's slice count
    // Holds the slices' texts; copies share it, as do the genes of one table.
    std::shared_ptr<Arena> storage;

    // Appends slice number slices.size() + 1, its texts copied into the storage.
    void add_slice(std::string_view key, std::string_view sequence);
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
