#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/chain_support.hpp"
#include "assembly/mutant_layout.hpp"
#include "mutations/selection.hpp"
#include "reads/marking.hpp"
#include "reference/slices.hpp"
#include "results/result_table.hpp"
#include "session/session.hpp"

namespace genestitch {

// A gene's linked reads as the combination search re-marks them.
struct WorkingCopy {
    std::vector<MarkedRead> reads;
};

struct MutantGrade {
    bool pairs = false;
    bool triples = false;
    bool good_windows = false;
    bool excellent_windows = false;
};

// The reach-based windows of an order whose entries have the given lengths: each window is
// (first, last) and first > last is the empty chain.
std::vector<std::pair<int, int>> good_windows(const std::vector<std::int64_t>& lengths,
                                              std::int64_t read_length);
std::vector<std::pair<int, int>> excellent_windows(const std::vector<std::int64_t>& lengths,
                                                   std::int64_t read_length);

MutantGrade grade_mutant(const ChainSupport& support, const std::vector<std::int64_t>& lengths,
                         std::int64_t read_length);

struct GeneContext {
    const GeneSlices& gene;
    std::string_view file_name;
    PassKind pass;
    std::int64_t read_length;
    ResultTable& results;
    int& record_number;
};

// Tries every non-empty combination of the selected mutations, grading and recording each.
void run_combination_search(Session& session, MutationTable selected, WorkingCopy& copy,
                            const GeneContext& context);

// The two halves of one attempt around its re-marking, for tests that re-mark another way: the
// attempt's messages, then the grade of the layout on the re-marked reads and its record.
void announce_attempt(Session& session, const MutantLayout& layout,
                      const std::vector<std::string>& removed);
void grade_and_record(Session& session, const MutantLayout& layout, const WorkingCopy& copy,
                      const GeneContext& context);

}  // namespace genestitch
