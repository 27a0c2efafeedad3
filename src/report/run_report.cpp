/*
 * Stores the placed alleles, adds their changed ends, and only then phases the list so completed.
 */
#include "report/run_report.hpp"

#include "phasing/sample_fragments.hpp"
#include "report/slice_findings.hpp"

namespace genestitch {

void RunReport::add_evidence(std::vector<GeneAlleles> placed) {
    alleles = std::move(placed);
    add_changed_ends(*this);
    phasings = phased_genes(alleles);
}

}  // namespace genestitch
