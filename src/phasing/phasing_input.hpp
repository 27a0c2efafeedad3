#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// What the phasing of one gene in one sample is given: the sample's real changes of the gene and,
// per fragment (mates counted once), what it shows at each change place it covers.

namespace genestitch {

struct PhasingChange {
    std::uint32_t index = 0;  // the caller's name for the change, which observations use
    std::uint32_t start = 0;  // the gene span [start, end) it replaces; an insertion's is empty
    std::uint32_t end = 0;
    bool out_of_frame = false;  // carried for the caller: the phasing treats it as any change
    std::uint32_t depth = 0;    // fragments spanning the place, whatever they show there
};

// What a fragment shows at one change place it covers.
struct Observation {
    std::uint32_t change = 0;  // PhasingChange::index
    bool carries = false;      // the change; false: the gene's own bases there
    auto operator<=>(const Observation&) const = default;
};

// Fragments that show the same at the same places, counted together; a place a fragment does not
// cover (or shows a third allele at) is absent from its list.
struct FragmentGroup {
    std::vector<Observation> observations;  // by change index, each change once
    std::uint32_t count = 1;
};

struct GeneFragments {
    std::vector<PhasingChange> changes;
    std::vector<FragmentGroup> fragments;
};

// The groups with identical observation lists merged, their counts summed, in list order; lists
// that observe nothing are dropped.
std::vector<FragmentGroup> grouped(std::vector<FragmentGroup> fragments);

// What makes the input unfit, in words; empty when it is fit: a change index named twice, a list
// that is not sorted or names a change twice or one the gene does not have, a count of nought.
std::string fault_in(const GeneFragments& input);

}  // namespace genestitch
