#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "io/workspace.hpp"
#include "report/run_report.hpp"

namespace genestitch {

inline constexpr std::string_view kVariantFileName = "00_突变.vcf";
// The same records compressed as bgzip writes them, with their tabix index, for bcftools and IGV.
inline constexpr std::string_view kCompressedVariantFileName = "00_突变.vcf.gz";
inline constexpr std::string_view kVariantIndexName = "00_突变.vcf.gz.tbi";

// A change of the CDS as VCF writes it: 1-based POS, REF and ALT trimmed of what they share and
// shifted to their leftmost place, indels with the base before them (or, at c.1, after them).
struct VcfAllele {
    std::size_t pos = 0;
    std::string ref;
    std::string alt;
};
// False when the change changes nothing.
bool vcf_allele(std::string_view cds, std::size_t begin, std::size_t end, std::string inserted,
                VcfAllele& out);

// The alleles some sample's pileup calls real, one record each, with one column per sample (its
// files' reads together, see sample/samples.hpp): 0/0 where its reads cover the place without a
// real allele, ./. where none does. VCF 4.2 formatted by htslib, with the genes as contigs, each
// named by the first word of its ID where that is a valid contig ID of no other gene, else by its
// whole ID in the characters VCF allows (unique, the ID itself in the contig's Description).
std::string render_variant_file(const RunReport& report);

// Writes the VCF text `vcf` (LF line ends) as kCompressedVariantFileName with its index
// kVariantIndexName, each whole or not at all. The index is written by us, as the BAM's is: htslib
// saves one only under a file name it opens itself.
void write_compressed_variant_file(const Workspace& files, std::string_view vcf);

}  // namespace genestitch
