/*
 * Turns one gene's changes and fragments into molecules with shares, or into separate blocks where
 * whole molecules cannot be told. phase_gene checks the input, renumbers the changes as places in
 * gene order, splits the places into linked blocks, phases each, and joins the blocks into
 * molecules when at most one of them varies. Three numbers for a change meet here: the caller's
 * index, its place in the gene and its place within a block. GenePlaces::change_at and
 * PhasedBlock::places lead back from the inner ones, and results leave under the caller's index.
 */
#include "phasing/gene_phasing.hpp"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "phasing/block_fragments.hpp"
#include "phasing/candidate_beam.hpp"
#include "phasing/place_links.hpp"
#include "phasing/share_estimate.hpp"

namespace genestitch {

namespace {

// The gene's changes as places numbered in gene order, and its fragments over them.
struct GenePlaces {
    std::vector<std::size_t> change_at;  // per place, the change's position in the input
    // Observation::change holds a place in here, no longer the caller's index.
    BlockFragments fragments;
};

// Needs input that fault_in passed, since the lookup below takes each observed index to exist.
// Changes with index 7 at base 300 and index 9 at base 120, given in that order, make change_at
// {1, 0}: index 9 becomes place 0 and index 7 place 1.
GenePlaces places_of(const GeneFragments& input) {
    GenePlaces out;
    const std::vector<PhasingChange>& changes = input.changes;
    out.change_at.resize(changes.size());
    std::iota(out.change_at.begin(), out.change_at.end(), std::size_t{0});
    // The index settles ties between changes over the same span, so the numbering does not depend
    // on the input's order.
    std::sort(out.change_at.begin(), out.change_at.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(changes[a].start, changes[a].end, changes[a].index) <
               std::tie(changes[b].start, changes[b].end, changes[b].index);
    });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> place_of;  // change index, place
    for (std::uint32_t p = 0; p < out.change_at.size(); ++p)
        place_of.emplace_back(changes[out.change_at[p]].index, p);
    std::sort(place_of.begin(), place_of.end());
    const auto place = [&](std::uint32_t index) {
        // No pair with this index sorts before {index, 0}, and each index occurs once, so the
        // search lands on its own entry.
        return std::lower_bound(place_of.begin(), place_of.end(), std::pair{index, 0u})->second;
    };
    out.fragments.places = static_cast<std::uint32_t>(changes.size());
    for (const FragmentGroup& g : input.fragments) {
        FragmentGroup p{{}, g.count};
        for (const Observation& o : g.observations)
            p.observations.push_back({place(o.change), o.carries});
        // The list came in order of index, which need not be gene order: indices 7 and 9 above
        // turn into places 1 and 0.
        std::sort(p.observations.begin(), p.observations.end());
        out.fragments.groups.push_back(std::move(p));
    }
    // Merges lists the caller left apart and drops those that observe nothing, so later counts run
    // over distinct lists.
    out.fragments.groups = grouped(std::move(out.fragments.groups));
    return out;
}

// A block as phased, over the gene's places.
struct PhasedBlock {
    std::vector<std::uint32_t> places;  // ascending
    BlockPhasing phasing;               // its places numbered within the block
    std::uint64_t fragments = 0;
    bool split_as_ambiguous = false;
    // With one candidate every molecule carries the same over these places, so the block can be
    // added to any other without asking which goes with which.
    bool fixed() const { return phasing.candidates.size() == 1; }
};

// Translates positions within `places` to the gene's numbers: {0, 2} over {3, 5, 8} gives {3, 8}.
// Ascending lists stay ascending.
std::vector<std::uint32_t> in_gene(const std::vector<std::uint32_t>& block_places,
                                   const std::vector<std::uint32_t>& places) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t p : block_places) out.push_back(places[p]);
    return out;
}

// The fragments observing one of `places` (ascending).
std::uint64_t observing(const BlockFragments& fragments, const std::vector<std::uint32_t>& places) {
    std::uint64_t out = 0;
    // A group is counted once with its whole count, however many of the places it observes.
    for (const FragmentGroup& g : fragments.groups)
        if (std::any_of(g.observations.begin(), g.observations.end(), [&](const Observation& o) {
                return std::binary_search(places.begin(), places.end(), o.change);
            }))
            out += g.count;
    return out;
}

// The blocks of the gene's places: each set of places that links join is phased; what a set
// leaves unjoined forms the blocks of its own links, apart as ambiguous.
std::vector<PhasedBlock> phased_blocks(const BlockFragments& gene, const PhasingSettings& s,
                                       int& rounds) {
    struct Waiting {
        std::vector<std::uint32_t> places;
        bool ambiguous;
    };
    // Sets still to be phased, in the gene's numbers. A set can put smaller ones back, so this is
    // a work list and not a plain loop over the first blocks.
    std::vector<Waiting> waiting;
    for (std::vector<std::uint32_t>& b : PlaceLinks(gene, s.link_fragments).blocks())
        waiting.push_back({std::move(b), false});
    std::vector<PhasedBlock> out;
    while (!waiting.empty()) {
        Waiting next = std::move(waiting.back());
        waiting.pop_back();
        // From here to in_gene, places are numbered by their position in next.places; the links
        // are rebuilt from these fragments so that both use the same numbers.
        const BlockFragments fragments = projected(gene, next.places);
        PhasedBlock block;
        block.phasing = phase_block(fragments, PlaceLinks(fragments, s.link_fragments), s);
        rounds += block.phasing.rounds;
        block.places = in_gene(block.phasing.places, next.places);
        block.split_as_ambiguous = next.ambiguous;
        // Places no fragment shows either way join nothing: they are in no block.
        if (block.places.empty()) continue;
        // The places left over are linked anew among themselves, because what joined them may have
        // run through places now in this block. Both sides are marked ambiguous: this block here,
        // the rest through Waiting.
        if (!block.phasing.left.empty()) {
            const std::vector<std::uint32_t> left = in_gene(block.phasing.left, next.places);
            const BlockFragments rest = projected(gene, left);
            for (const std::vector<std::uint32_t>& b : PlaceLinks(rest, s.link_fragments).blocks())
                waiting.push_back({in_gene(b, left), true});
            block.split_as_ambiguous = true;
        }
        // Both arguments use the set's own numbers; block.places, in the gene's numbers, would not
        // match these fragments.
        block.fragments = observing(fragments, block.phasing.places);
        out.push_back(std::move(block));
    }
    // The work list yields blocks in no useful order. front() exists because blocks without places
    // were skipped.
    std::sort(out.begin(), out.end(), [](const PhasedBlock& a, const PhasedBlock& b) {
        return a.places.front() < b.places.front();
    });
    return out;
}

std::vector<std::uint32_t> change_indices(const GeneFragments& input, const GenePlaces& gene,
                                          const std::vector<std::uint32_t>& places) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t p : places) out.push_back(input.changes[gene.change_at[p]].index);
    return out;
}

// A candidate holds one allele per place of the block, in the order of block.places; an empty
// result is a combination with none of the block's changes.
std::vector<std::uint32_t> carried_places(const PhasedBlock& block, std::size_t candidate) {
    std::vector<std::uint32_t> out;
    const Alleles& alleles = block.phasing.candidates[candidate];
    for (std::size_t i = 0; i < alleles.size(); ++i)
        if (alleles[i]) out.push_back(block.places[i]);
    return out;
}

PhaseBlock reported_block(const PhasedBlock& block, const GeneFragments& input,
                          const GenePlaces& gene) {
    PhaseBlock out;
    out.changes = change_indices(input, gene, block.places);
    out.fragments = block.fragments;
    out.split_as_ambiguous = block.split_as_ambiguous;
    for (std::size_t c = 0; c < block.phasing.candidates.size(); ++c)
        out.combinations.push_back({change_indices(input, gene, carried_places(block, c)),
                                    block.phasing.shares[c], block.phasing.support.fragments[c],
                                    block.phasing.support.telling[c]});
    return out;
}

// The molecules where at most one block varies: its combinations, each with what every molecule
// carries of the other blocks; the support of each from all the gene's fragments.
std::vector<PhasedMolecule> molecules_of(const std::vector<PhasedBlock>& blocks,
                                         const GeneFragments& input, const GenePlaces& gene,
                                         const PhasingSettings& s) {
    // Places carried by every molecule, gathered from the fixed blocks. If two blocks varied, only
    // the last would be used, so the caller must rule that out first.
    std::vector<std::uint32_t> everywhere;
    const PhasedBlock* varying = nullptr;
    for (const PhasedBlock& b : blocks) {
        if (!b.fixed()) {
            varying = &b;
            continue;
        }
        for (const std::uint32_t p : carried_places(b, 0)) everywhere.push_back(p);
    }
    std::vector<Alleles> alleles;
    std::vector<double> shares;
    // With no varying block there is one molecule at share 1, the wild type if nothing is carried.
    // Otherwise a fixed block carrying place 0 beside a block with {1} at 0.7 and {} at 0.3 gives
    // {0, 1} at 0.7 and {0} at 0.3.
    const std::size_t combinations = varying ? varying->phasing.candidates.size() : 1;
    for (std::size_t c = 0; c < combinations; ++c) {
        Alleles a(gene.fragments.places, 0);
        for (const std::uint32_t p : everywhere) a[p] = 1;
        if (varying)
            for (const std::uint32_t p : carried_places(*varying, c)) a[p] = 1;
        alleles.push_back(std::move(a));
        shares.push_back(varying ? varying->phasing.shares[c] : 1.0);
    }
    // The block's own support covers its places alone, so it is worked out again over whole
    // molecules.
    const CandidateSupport support =
        support_of(mismatch_table(gene.fragments.groups, alleles), shares, s.error);
    // A single block of one place ties nothing together, so it counts as arithmetic.
    const bool one_block = blocks.size() == 1 && blocks.front().places.size() > 1;
    std::vector<PhasedMolecule> out;
    for (std::size_t c = 0; c < alleles.size(); ++c) {
        std::vector<std::uint32_t> places;
        for (std::uint32_t p = 0; p < alleles[c].size(); ++p)
            if (alleles[c][p]) places.push_back(p);
        out.push_back({change_indices(input, gene, places), shares[c], support.fragments[c],
                       support.telling[c],
                       one_block ? MoleculeBasis::phased : MoleculeBasis::arithmetic});
    }
    // Equal shares keep the order of the candidates.
    std::stable_sort(out.begin(), out.end(), [](const PhasedMolecule& a, const PhasedMolecule& b) {
        return a.share > b.share;
    });
    return out;
}

// Results follow the input's order, so each place goes through change_at. Depth is copied, not
// counted, as a fragment may span a place and show neither allele.
std::vector<ChangeShare> change_shares(const GeneFragments& input, const GenePlaces& gene) {
    std::vector<ChangeShare> out(input.changes.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].change = input.changes[i].index;
        out[i].depth = input.changes[i].depth;
    }
    for (const FragmentGroup& g : gene.fragments.groups)
        for (const Observation& o : g.observations)
            (o.carries ? out[gene.change_at[o.change]].carrying
                       : out[gene.change_at[o.change]].reference) += g.count;
    return out;
}

// Blocks count as well as molecules, so changes are marked even when no molecules are given. One
// that no combination carries stays unmarked, though its place lies in a block.
void mark_placed(GenePhasing& out) {
    const auto mark = [&](const std::vector<std::uint32_t>& changes) {
        for (ChangeShare& c : out.changes)
            if (std::find(changes.begin(), changes.end(), c.change) != changes.end())
                c.placed = true;
    };
    for (const PhasedMolecule& m : out.molecules) mark(m.changes);
    for (const PhaseBlock& b : out.blocks)
        for (const BlockCombination& c : b.combinations) mark(c.changes);
}

}  // namespace

GenePhasing phase_gene(const GeneFragments& input, const PhasingSettings& settings) {
    GenePhasing out;
    // Must come before places_of, whose lookup relies on it.
    out.fault = fault_in(input);
    if (!out.fault.empty()) {
        out.status = PhaseStatus::faulty;
        return out;
    }
    const GenePlaces gene = places_of(input);
    out.changes = change_shares(input, gene);
    const std::vector<PhasedBlock> blocks = phased_blocks(gene.fragments, settings, out.em_rounds);
    for (const PhasedBlock& b : blocks) out.blocks.push_back(reported_block(b, input, gene));
    // A change no fragment shows either way is in no block, and no molecule can be said to hold it.
    std::size_t varying = 0, placed = 0;
    for (const PhasedBlock& b : blocks) {
        varying += !b.fixed();
        placed += b.places.size();
    }
    // Two varying blocks, each with two combinations, could pair up in more than one way, so no
    // molecules are given. The count of placed changes catches those in no block.
    if (varying <= 1 && placed == input.changes.size()) {
        out.molecules = molecules_of(blocks, input, gene, settings);
    } else {
        // One split block is enough for ambiguous, even if other blocks are merely unlinked.
        const bool split = std::any_of(blocks.begin(), blocks.end(),
                                       [](const PhasedBlock& b) { return b.split_as_ambiguous; });
        out.status = split ? PhaseStatus::ambiguous : PhaseStatus::unlinked;
    }
    mark_placed(out);
    return out;
}

}  // namespace genestitch
