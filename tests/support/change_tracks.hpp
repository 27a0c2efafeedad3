#pragma once
// Gene tracks whose slices found one change, for the tests of the files beside the report.
#include <string>
#include <vector>

#include "report/run_report.hpp"

namespace genestitch::testing {

// One gene's track in one file with a real substitution (c.5A>G) carried by `mutant` reads.
inline GeneTrack track_with_change(const std::string& gene_id, const std::string& file, int mutant,
                                   int reference) {
    GeneTrack t;
    t.gene_id = gene_id;
    t.file_name = file;
    t.k = 21;
    t.pass = PassKind::verification;
    t.slice_starts = {0, 12};
    t.cds = "ATGAAACCCTAA";
    t.mutations.push_back({gene_id + "<1-1",
                           "G",
                           4,
                           5,
                           {"c.5A>G", "p.(Lys2Arg)", ProteinEffect::missense},
                           MutationEvidence(mutant, reference),
                           true});
    return t;
}

// A run over the genes and files, each gene with the change in each file (30 of 40 reads).
inline RunReport report_of(const std::vector<std::string>& gene_ids,
                           const std::vector<std::string>& files) {
    RunReport report;
    report.reference = "genes.fa";
    for (const std::string& file : files) report.files.push_back({file, 100, {}, 50, 0});
    for (const std::string& gene : gene_ids)
        for (const std::string& file : files)
            report.tracks.push_back(track_with_change(gene, file, 30, 10));
    return report;
}

}  // namespace genestitch::testing
