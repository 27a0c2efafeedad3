#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "phasing/phasing_input.hpp"
#include "phasing/phasing_settings.hpp"

// Which molecules one sample holds of one gene, from what its fragments show at the real changes'
// places: each molecule (the wild type like any other) with its share, estimated together from all
// fragments; or, where the fragments cannot tell which changes go together, the blocks they do
// tie, each change with its share, and no molecule made up.

namespace genestitch {

// Why a molecule's changes are taken to be together.
enum class MoleculeBasis : std::uint8_t {
    phased,      // the gene's change places are one block: fragments tie every one to the others
    arithmetic,  // no fragment ties its places: a single place, or blocks that every molecule
                 // carries alike beside one that varies; its share is the changes' own
};

struct PhasedMolecule {
    std::vector<std::uint32_t> changes;   // PhasingChange::index, in gene order; none: wild type
    double share = 0;                     // of the sample's molecules of the gene
    double fragments = 0;                 // of those observing a change place, the part EM gives it
    std::uint64_t telling_fragments = 0;  // agreeing with it and contradicting every other
    MoleculeBasis basis = MoleculeBasis::phased;
};

// What the molecules carry over one block's places: a molecule only when the block is the gene's.
struct BlockCombination {
    std::vector<std::uint32_t> changes;  // the block's changes it carries, in gene order
    double share = 0;
    double fragments = 0;
    std::uint64_t telling_fragments = 0;
};

// Change places that fragments tie together.
struct PhaseBlock {
    std::vector<std::uint32_t> changes;          // PhasingChange::index, in gene order
    std::vector<BlockCombination> combinations;  // by share, greatest first
    std::uint64_t fragments = 0;                 // observing one of its places at least
    // Fragments tie it to another block's places, but do not tell which of the two blocks'
    // combinations go together.
    bool split_as_ambiguous = false;
};

struct ChangeShare {
    std::uint32_t change = 0;     // PhasingChange::index
    std::uint64_t carrying = 0;   // fragments showing the change
    std::uint64_t reference = 0;  // fragments showing the gene's own bases there
    std::uint32_t depth = 0;      // fragments spanning the place, as given
    bool placed = false;          // some molecule or block combination carries it
    double share() const {
        const std::uint64_t seen = carrying + reference;
        return seen == 0 ? 0 : static_cast<double>(carrying) / static_cast<double>(seen);
    }
    // The share of the fragments spanning the place that show one of the two: the rest show
    // another change there or a base the alignment could not tell.
    double covered() const {
        const auto seen = static_cast<double>(carrying + reference);
        const double spanning = std::max<double>(depth, seen);
        return spanning == 0 ? 0 : seen / spanning;
    }
};

enum class PhaseStatus : std::uint8_t {
    resolved,   // the molecules are given
    unlinked,   // blocks vary that no fragments tie together, or a change no fragment shows
                // either way: no molecules
    ambiguous,  // fragments tie places but do not tell which changes go together: no molecules
    faulty,     // the input is unfit (GenePhasing::fault says how): nothing else is given
};

struct GenePhasing {
    PhaseStatus status = PhaseStatus::resolved;
    std::string fault;
    std::vector<PhasedMolecule> molecules;  // resolved only: by share, greatest first
    std::vector<PhaseBlock> blocks;         // by first place in the gene
    std::vector<ChangeShare> changes;       // in the input's order
    int em_rounds = 0;                      // of every fit, for the bench
};

// Costs, per block, its places x (fragment groups x candidates) x rounds of EM, the candidates at
// most the beam's width; never all combinations, nor fragments against fragments.
GenePhasing phase_gene(const GeneFragments& input, const PhasingSettings& settings = {});

}  // namespace genestitch
