#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mutations/selection.hpp"
#include "reference/slices.hpp"

namespace genestitch {

using Entries = std::vector<std::pair<std::string, std::string>>;  // key, sequence

// One attempt's layout of the gene.
struct MutantLayout {
    Entries sorted_mutations;  // kept mutations by start number; its size is the mutation count
    Entries slice_table;       // kept mutations, then the uncovered slices
    std::vector<std::string> order;  // every key once, in gene order
};

MutantLayout lay_out(const MutationTable& kept, const GeneSlices& gene);

// Runs `attempt` once per non-empty combination of the table's mutations: removal sets by size,
// each size in lexicographic order of list positions. Before each attempt every mutation is
// restored (removed ones come back at the end) and the attempt's removal set deleted.
void for_each_attempt(MutationTable table,
                      const std::function<void(const MutationTable& kept,
                                               const std::vector<std::string>& removed)>& attempt);

}  // namespace genestitch
