#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "report/run_report.hpp"

// What the slices found of each sample's gene, beside what its placed reads show: the rows of the
// mutation table and the changed ends the answer adds, which the placement clips.

namespace genestitch {

// A sample gene's selected mutations in one pass, by HGVS c.: the candidate texts (key@sequence)
// and their evidence, the files' reads summed.
struct SliceFindings {
    std::string cds;
    std::map<std::string, ReportedMutation> by_dna;
    const ReportedMutation* of(const std::string& dna) const {
        const auto found = by_dna.find(dna);
        return found == by_dna.end() ? nullptr : &found->second;
    }
};
// By sample name and gene ID.
using SliceFindingsOf = std::map<std::pair<std::string, std::string>, SliceFindings>;

SliceFindingsOf slice_findings(const RunReport& report, PassKind pass);
// The last pass that ran.
PassKind last_pass(const RunReport& report);

// The findings the pileup of `gene` does not show: no allele of it has the same HGVS c., and the
// text spans no real allele of it (a text that spans several writes them together); at the
// gene's ends, where the placement clips most reads that hold a text, none at half its share.
std::vector<const ReportedMutation*> slices_only(const GeneAlleles& gene,
                                                 const SliceFindings& found,
                                                 const GeneticCode& code);

// Gives every sample gene of `report.alleles` the changed starts and ends that the first pass's
// slices judge real and its pileup does not show.
void add_changed_ends(RunReport& report);

}  // namespace genestitch
