#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "reference/genetic_codes.hpp"

namespace genestitch {

// `translate_gene_to_amino_acid`: one letter per codon from the first character on, "_" for a
// stop, "X" for a codon that spells none of the 64 (after upper-casing and reading U as T). The
// standard code unless the run chose another (--genetic-code).
std::string translate_gene_to_amino_acid(std::string_view sequence, const GeneticCode& code = {});

// The amino acid of an upper-case T-form codon (`gene_to_aa` for the standard code), or 0 when it
// is none.
char amino_acid_of(std::string_view codon, const GeneticCode& code = {});

// The stops of a protein before its last residue: where a code that is not the gene's own reads
// a sense codon as a stop.
std::size_t internal_stops(std::string_view protein);

}  // namespace genestitch
