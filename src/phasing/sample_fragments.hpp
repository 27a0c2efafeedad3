#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "phasing/gene_phasing.hpp"
#include "phasing/phasing_input.hpp"
#include "sample/allele_calls.hpp"

namespace genestitch {

// What the phasing of a sample's gene is given, from its pileup's reads: every allele the sample
// calls real (PhasingChange::index is its place in `gene.calls`) and, per fragment (mates once),
// what it shows at each such place its reads span: the change, or the gene's own bases. A
// fragment whose mates disagree at a place, or whose read there shows another change, says
// nothing of it.
GeneFragments sample_fragments(const GeneAlleles& gene);

// The molecules each of the genes with a real allele holds, phased from its fragments, by its
// place in `alleles`.
std::vector<std::pair<std::size_t, GenePhasing>> phased_genes(
    const std::vector<GeneAlleles>& alleles);

}  // namespace genestitch
