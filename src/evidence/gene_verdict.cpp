/*
 * Condenses a gene's track into one form and two lists of its real mutations; the lists point into
 * the track, which must outlive the verdict.
 */
#include "evidence/gene_verdict.hpp"

namespace genestitch {

GeneVerdict gene_verdict(const GeneTrack& track) {
    GeneVerdict verdict;
    for (const ReportedMutation& m : track.mutations) {
        const MutationVerdict v = m.evidence.verdict();
        if (!is_real(v)) continue;
        (v == MutationVerdict::major ? verdict.major : verdict.minor).push_back(&m);
    }
    // A real minor mutation alone does not make a mutant: such a gene can still end as wild_type.
    if (!verdict.major.empty())
        verdict.form = GeneForm::mutant;
    else if (track.linked_reads == 0)
        verdict.form = GeneForm::no_reads;
    else if (!track.assembled)
        verdict.form = GeneForm::not_assembled;
    return verdict;
}

}  // namespace genestitch
