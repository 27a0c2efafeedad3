#pragma once
#include <vector>

#include "evidence/gene_track.hpp"

namespace genestitch {

// What the reads say of a gene in one file and pass, in a word: a mutant as soon as a real
// change is the major form, else why nothing can be said, else the wild type.
enum class GeneForm { mutant, no_reads, not_assembled, wild_type };

struct GeneVerdict {
    GeneForm form = GeneForm::wild_type;
    // The real mutations, major and minor, in the track's order.
    std::vector<const ReportedMutation*> major;
    std::vector<const ReportedMutation*> minor;
};

GeneVerdict gene_verdict(const GeneTrack& track);

}  // namespace genestitch
