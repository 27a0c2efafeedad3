#pragma once
#include <string>
#include <utility>
#include <vector>

#include "mutations/candidates.hpp"
#include "session/session.hpp"
#include "text/ordered_map.hpp"

namespace genestitch {

// The selected mutations: region key to replacement sequence.
using MutationTable = OrderedMap<std::string, std::string>;

// Distinct candidates with the number of list entries equal to each, in first-occurrence order.
using Tally = std::vector<std::pair<std::string, int>>;
Tally tally(const std::vector<std::string>& candidates);

// "candidate为count条"
std::string display_form(const std::string& candidate, int count);

struct CandidateLists {
    SideCandidates left;
    SideCandidates right;
    std::vector<std::string> middle;
};

// Counts the reads behind every candidate, warns where support is weak or ambiguous, lists the
// gene's mutation positions and returns the mutations selected for assembly.
MutationTable select_mutations(Session& session, const std::string& gene_id,
                               const CandidateLists& lists);

}  // namespace genestitch
