#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "report/run_report.hpp"
#include "sample/samples.hpp"

namespace genestitch {

// The samples of a report's files, and after them any file a track names that the report has not
// listed, as a sample of its own.
std::vector<Sample> samples_of(const RunReport& report);

// One gene of one sample in one pass: the tracks of the sample's files, in file order.
struct SampleGene {
    std::size_t sample = 0;  // in samples_of(report)
    std::string_view gene_id;
    int k = 0;
    PassKind pass = PassKind::first;
    std::vector<const GeneTrack*> tracks;
};
// In the order the tracks first come.
std::vector<SampleGene> genes_by_sample(const RunReport& report,
                                        const std::vector<Sample>& samples);
// A sample's files joined by " + ".
std::string files_text(const Sample& sample);

// A sample gene's mutations with the reads of its files summed: a change is the same one in two
// files when its key and its text are.
struct SampleMutations {
    std::vector<ReportedMutation> mutations;  // in first-seen order
    // Reads carrying both of two mutations, summed over the files, index a * size + b; where
    // every file kept its reads' fragments, fragments instead: one mate may carry one and its mate
    // the other.
    std::vector<int> together;
    bool by_fragments = false;
    // Per track, per mutation of that track, its place in `mutations`.
    std::vector<std::vector<std::size_t>> place;
    int both(std::size_t a, std::size_t b) const { return together[a * mutations.size() + b]; }
};
SampleMutations summed_mutations(const SampleGene& gene);

}  // namespace genestitch
