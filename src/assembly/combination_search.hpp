#pragma once
#include <cstddef>
#include <vector>

#include "assembly/mutant_assembly.hpp"
#include "mutations/selection.hpp"
#include "reads/marking.hpp"
#include "session/session.hpp"

namespace genestitch {

// A gene's linked reads as the combination search re-marks them.
struct WorkingCopy {
    std::vector<MarkedRead> reads;
};

// Chains of markers the reads may hold before their support is counted per attempt instead of
// once per gene (at most about 64 bytes each).
inline constexpr std::size_t kChainBudget = std::size_t{1} << 22;

// Tries every non-empty combination of the selected mutations, grading and recording each.
void run_combination_search(Session& session, MutationTable selected, WorkingCopy& copy,
                            const GeneInPass& gene, RecordSink records,
                            std::size_t chain_budget = kChainBudget);

}  // namespace genestitch
