#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "io/workspace.hpp"
#include "sample/alignment_file.hpp"

namespace genestitch {

inline constexpr std::string_view kReferenceFileName = "00_参考序列.fa";
inline constexpr std::string_view kReferenceIndexName = "00_参考序列.fa.fai";

// The genes under the names the alignment file and the VCF give them, with the samtools index
// beside them, so that a viewer opens reference, reads and changes together. LF line ends on every
// system: the index counts bytes, and every reader takes them.
std::string reference_text(const std::vector<AlignmentContig>& contigs);
std::string reference_index_text(const std::vector<AlignmentContig>& contigs);
void write_reference_file(const Workspace& files, const std::vector<AlignmentContig>& contigs);

}  // namespace genestitch
