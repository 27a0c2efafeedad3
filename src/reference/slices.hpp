#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "reference/reference_reader.hpp"

namespace genestitch {

// Slice key "gene<n", marker "《gene<n》", region key "gene<a-b". Gene IDs hold no '<', so the
// gene ID of any key is the text in front of its first '<'.
std::string slice_key(std::string_view gene_id, long long number);
std::string region_key(std::string_view gene_id, long long first, long long last);
std::string marker(std::string_view key);
// The number part of a key: the text behind its first '<' up to the next '<'.
std::string_view number_part(std::string_view key);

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

// `qiepianzidian` with `qiepianzidiandezidian`: genes in reference order, only those with slices.
struct SliceTable {
    int k = 0;  // `qiepianchangdu`
    std::vector<GeneSlices> genes;
};

// Cuts every gene into slices of k characters; the remainder joins the gene's last slice, and a
// gene shorter than k gets none and is left out.
SliceTable cut_slices(const ReferenceGenes& genes, int k);

}  // namespace genestitch
