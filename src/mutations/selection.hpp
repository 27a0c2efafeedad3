#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ordered_map.hpp"
#include "mutations/candidates.hpp"
#include "session/session.hpp"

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

// An entry that the combination cap left out of the search.
struct CutMutation {
    std::string key;
    std::string sequence;
    int reads = 0;
};

// A change the assembly never takes (out of frame), counted for the report alone.
struct OutOfFrameMutation {
    std::string key;
    std::string sequence;
    int reads = 0;
};

struct Selection {
    MutationTable table;
    // Per region key, the reads behind the candidate its entry holds.
    std::unordered_map<std::string, int> support;
    std::vector<CutMutation> cut;  // in table order
    std::vector<OutOfFrameMutation> out_of_frame;
};

// The out-of-frame candidates that as many reads carry as a middle candidate needs to be
// selected (kInclusionCount), each distinct text once, in first-occurrence order. Nothing is said.
std::vector<OutOfFrameMutation> out_of_frame_mutations(const std::vector<std::string>& candidates);

// Counts the reads behind every candidate, warns where support is weak or ambiguous, lists the
// gene's mutation positions and returns the mutations selected for assembly. Of more than
// kCombinationCap mutations only that many, the best supported, are kept (and the rest named), so
// that the 2^n combinations stay within reach.
Selection select_mutations(Session& session, const std::string& gene_id,
                           const CandidateLists& lists);

}  // namespace genestitch
