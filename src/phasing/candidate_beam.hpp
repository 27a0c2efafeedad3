#pragma once
#include <cstdint>
#include <vector>

#include "phasing/block_fragments.hpp"
#include "phasing/phasing_settings.hpp"
#include "phasing/place_links.hpp"
#include "phasing/share_estimate.hpp"

// The candidate molecules of one block, built without trying all 2^n: from its first place, the
// places are joined one at a time (the first in gene order that links tie to those joined), each
// candidate extended by the alleles the fragments covering the new place allow it
// (candidate_extension.hpp), all shares fitted together by EM over every fragment, the candidates
// below the candidates' floor dropped and at most the beam's width kept. A place whose fragments
// cannot tell which candidates take which allele is put off and tried again after each join; when
// every place left is so, the block ends there.

namespace genestitch {

struct BlockPhasing {
    std::vector<std::uint32_t> places;  // those joined, ascending
    std::vector<Alleles> candidates;    // the molecules over `places` that stand
    std::vector<double> shares;
    CandidateSupport support;
    std::vector<std::uint32_t> left;  // tied by fragments but not joined, ascending
    int rounds = 0;                   // EM rounds of every fit, for the bench
};

// `links` of the same fragments, their places one block.
BlockPhasing phase_block(const BlockFragments& block, const PlaceLinks& links,
                         const PhasingSettings& settings);

}  // namespace genestitch
