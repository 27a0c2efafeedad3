#pragma once
#include <cstddef>

#include "method/parameters.hpp"

namespace genestitch {

// The numbers the phasing works with: the method's own (method/parameters.hpp says why each), which
// tests and benches may vary.
struct PhasingSettings {
    double error = kPhasingObservationError;
    double floor = kMoleculeFloorShare;
    double candidate_floor = kCandidateFloorShare;
    double seen_share = kMoleculeSeenShare;
    double ruled_out_deviations = kRuledOutDeviations;
    double likelihood_ratio = kMoleculeLikelihoodRatio;
    int link_fragments = kPhaseLinkFragments;
    double heard_fragments = kHeardFragments;
    std::size_t beam_width = kPhasingBeamWidth;
    int step_rounds = kPhasingStepRounds;
    int final_rounds = kPhasingFinalRounds;
    double tolerance = kPhasingTolerance;
};

}  // namespace genestitch
