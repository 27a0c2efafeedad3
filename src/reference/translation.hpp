#pragma once
#include <string>
#include <string_view>

namespace genestitch {

// `translate_gene_to_amino_acid`: one letter per codon from the first character on, "_" for a
// stop, "X" for a codon that spells none of the 64 (after upper-casing and reading U as T).
std::string translate_gene_to_amino_acid(std::string_view sequence);

// The standard code for an upper-case T-form codon (`gene_to_aa`), or 0 when it is none.
char amino_acid_of(std::string_view codon);

}  // namespace genestitch
