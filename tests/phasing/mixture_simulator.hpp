#pragma once
// Fragments of a mixture of molecules of one gene, as a sample's pileup would give them: each
// fragment drawn from a molecule by its share, placed uniformly on the gene, single reads or two
// mates around an insert; a change place is observed where a read covers it whole (an insertion:
// the bases on both sides), with the molecule's allele turned by error at a given rate, and left
// out (a third allele, an unclear base) at another, though it counts in the place's depth. Each
// fragment's molecule is kept, so that shares can be held against the molecules the sample's
// fragments really come from: at 300-fold, drawing alone spreads a share of a half by ±0.03.
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "phasing/phasing_input.hpp"

namespace genestitch::testing {

struct TrueMolecule {
    std::vector<std::uint32_t> changes;  // change indices, ascending
    double share = 0;
};

struct Mixture {
    std::uint32_t gene_length = 1000;
    std::vector<PhasingChange> changes;  // index, start, end, out_of_frame (depth is filled in)
    std::vector<TrueMolecule> molecules;
};

struct Sequencing {
    double depth = 300;  // read bases over gene bases
    std::uint32_t read_length = 150;
    bool paired = false;
    std::uint32_t insert_mean = 400, insert_sd = 40;
    double error = 0.005;  // an observation shows the other allele
    double unclear = 0.0;  // an observation is absent though the place is spanned
};

// A fragment as drawn: its molecule (by position in the mixture) and the changes it observes.
struct DrawnFragment {
    std::size_t molecule = 0;
    std::vector<std::uint32_t> observed;
};

struct SimulatedSample {
    GeneFragments input;
    std::vector<DrawnFragment> drawn;  // those observing a change
};

inline bool covers(std::int64_t read_start, std::int64_t read_end, const PhasingChange& c) {
    const std::int64_t first = c.start == c.end ? std::int64_t{c.start} - 1 : c.start;
    const std::int64_t last = c.start == c.end ? std::int64_t{c.end} + 1 : c.end;
    return read_start <= first && last <= read_end;
}

inline SimulatedSample simulate(const Mixture& mixture, const Sequencing& sequencing,
                                std::mt19937_64& rng) {
    SimulatedSample sample;
    GeneFragments& out = sample.input;
    out.changes = mixture.changes;
    for (PhasingChange& c : out.changes) c.depth = 0;
    std::vector<double> weights;
    for (const TrueMolecule& m : mixture.molecules) weights.push_back(m.share);
    std::discrete_distribution<std::size_t> molecule(weights.begin(), weights.end());
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> insert(sequencing.insert_mean, sequencing.insert_sd);
    const std::uint32_t reads = sequencing.paired ? 2 : 1;
    const auto fragments = static_cast<std::uint64_t>(sequencing.depth * mixture.gene_length /
                                                      (reads * sequencing.read_length));
    const std::int64_t length = sequencing.read_length;
    std::map<std::vector<Observation>, std::uint32_t> groups;
    for (std::uint64_t f = 0; f < fragments; ++f) {
        const std::size_t drawn = molecule(rng);
        const TrueMolecule& m = mixture.molecules[drawn];
        const std::int64_t span =
            sequencing.paired ? std::max<std::int64_t>(length, std::llround(insert(rng))) : length;
        const std::int64_t start =
            static_cast<std::int64_t>(unit(rng) * static_cast<double>(mixture.gene_length + span)) -
            span;
        std::vector<Observation> seen;
        for (PhasingChange& c : out.changes) {
            const bool spanned =
                covers(start, start + length, c) ||
                (sequencing.paired && covers(start + span - length, start + span, c));
            if (!spanned) continue;
            ++c.depth;
            if (unit(rng) < sequencing.unclear) continue;
            bool carries = std::binary_search(m.changes.begin(), m.changes.end(), c.index);
            if (unit(rng) < sequencing.error) carries = !carries;
            seen.push_back({c.index, carries});
        }
        std::sort(seen.begin(), seen.end());
        if (seen.empty()) continue;
        ++groups[seen];
        sample.drawn.push_back({drawn, {}});
        for (const Observation& o : seen) sample.drawn.back().observed.push_back(o.change);
    }
    for (auto& [observations, count] : groups) out.fragments.push_back({observations, count});
    return sample;
}

// The molecules as the fragments observing one of `counted` (ascending) come from: what each
// carries of `carried` (ascending), with the share of those fragments drawn from it, like ones
// summed.
inline std::vector<TrueMolecule> drawn_truth(const Mixture& mixture,
                                             const std::vector<DrawnFragment>& drawn,
                                             const std::vector<std::uint32_t>& carried,
                                             const std::vector<std::uint32_t>& counted) {
    std::vector<double> from(mixture.molecules.size(), 0.0);
    double total = 0;
    for (const DrawnFragment& f : drawn)
        if (std::any_of(f.observed.begin(), f.observed.end(), [&](std::uint32_t c) {
                return std::binary_search(counted.begin(), counted.end(), c);
            })) {
            ++from[f.molecule];
            ++total;
        }
    std::vector<TrueMolecule> out;
    for (std::size_t m = 0; m < mixture.molecules.size(); ++m) {
        std::vector<std::uint32_t> held;
        for (const std::uint32_t c : mixture.molecules[m].changes)
            if (std::binary_search(carried.begin(), carried.end(), c)) held.push_back(c);
        const auto same = std::find_if(out.begin(), out.end(),
                                       [&](const TrueMolecule& t) { return t.changes == held; });
        const double share = total > 0 ? from[m] / total : 0;
        if (same == out.end())
            out.push_back({held, share});
        else
            same->share += share;
    }
    return out;
}

}  // namespace genestitch::testing
