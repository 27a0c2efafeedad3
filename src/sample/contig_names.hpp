#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace genestitch {

// The genes' names as the VCF, the alignment file and its reference file all give them, so that a
// viewer opens the three together: a gene's first word where it is a valid VCF contig ID and no
// other gene's, else its whole ID in the characters VCF allows, made unique with a number.
std::vector<std::string> contig_names(const std::vector<std::string_view>& gene_ids);

}  // namespace genestitch
