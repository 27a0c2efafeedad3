#include "phasing/candidate_beam.hpp"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

#include "phasing/candidate_extension.hpp"

namespace genestitch {

namespace {

constexpr std::int32_t kNoRow = -1;

class Beam {
  public:
    Beam(const BlockFragments& block, const PhasingSettings& settings)
        : block_(block),
          s_(settings),
          observers_(block.places),
          placed_(block.places, false),
          candidates_{Alleles(block.places, 0)},
          shares_{1.0},
          table_(1),
          group_row_(block.groups.size(), kNoRow),
          at_place_(block.groups.size(), -1) {
        for (std::uint32_t g = 0; g < block.groups.size(); ++g)
            for (const Observation& o : block.groups[g].observations)
                observers_[o.change].push_back(g);
    }

    // Whether `place` could be joined: false when the fragments covering it do not tell which
    // candidates take which allele there, or none goes on; then nothing changes. Costs the
    // table's rows x the candidates' extensions x EM's rounds at most.
    bool join(std::uint32_t place);
    bool placed(std::uint32_t place) const { return placed_[place]; }
    BlockPhasing finish() const;

  private:
    MismatchTable extended_table(std::uint32_t place, const std::vector<Extension>& extensions,
                                 std::vector<std::uint32_t>& row_group);
    void keep_standing(std::uint32_t place, const std::vector<Extension>& extensions,
                       const MismatchTable& table, const std::vector<double>& shares);

    const BlockFragments& block_;
    const PhasingSettings& s_;
    std::vector<std::vector<std::uint32_t>> observers_;  // per place, the groups observing it
    std::vector<bool> placed_;
    std::vector<Alleles> candidates_;
    std::vector<double> shares_;
    MismatchTable table_;  // rows: the groups observing a joined place
    std::vector<std::uint32_t> row_group_;
    std::vector<std::int32_t> group_row_;
    std::vector<std::int8_t> at_place_;  // per group, its allele at the place being joined, or -1
    int rounds_ = 0;
};

// The table of the extensions: a joined row takes its parent's mismatches and the new place's;
// the groups that first cover a joined place come in as rows of their own.
MismatchTable Beam::extended_table(std::uint32_t place, const std::vector<Extension>& extensions,
                                   std::vector<std::uint32_t>& row_group) {
    for (const std::uint32_t g : observers_[place])
        for (const Observation& o : block_.groups[g].observations)
            if (o.change == place) at_place_[g] = o.carries;
    MismatchTable table(extensions.size());
    row_group = row_group_;
    for (const std::uint32_t g : observers_[place])
        if (group_row_[g] == kNoRow) row_group.push_back(g);
    for (std::size_t r = 0; r < row_group.size(); ++r) {
        const std::uint32_t g = row_group[r];
        std::uint16_t* row = table.add_row(block_.groups[g].count);
        const std::uint16_t* parent = r < table_.rows() ? table_.row(r) : nullptr;
        for (std::size_t c = 0; c < extensions.size(); ++c) {
            const std::uint16_t before = parent ? parent[extensions[c].parent] : 0;
            const bool contradicts = at_place_[g] >= 0 && at_place_[g] != extensions[c].allele;
            row[c] = static_cast<std::uint16_t>(before + contradicts);
        }
    }
    for (const std::uint32_t g : observers_[place]) at_place_[g] = -1;
    return table;
}

// The extensions at or above the candidates' floor (the greatest whatever its share), at most the
// beam's width of them, become the candidates.
void Beam::keep_standing(std::uint32_t place, const std::vector<Extension>& extensions,
                         const MismatchTable& table, const std::vector<double>& shares) {
    std::vector<std::size_t> order(shares.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return shares[a] > shares[b]; });
    std::vector<std::size_t> kept;
    for (const std::size_t c : order)
        if (kept.size() < s_.beam_width && (kept.empty() || shares[c] >= s_.candidate_floor))
            kept.push_back(c);
    std::sort(kept.begin(), kept.end());
    std::vector<Alleles> candidates;
    std::vector<double> kept_shares;
    double total = 0;
    for (const std::size_t c : kept) total += shares[c];
    for (const std::size_t c : kept) {
        candidates.push_back(candidates_[extensions[c].parent]);
        candidates.back()[place] = extensions[c].allele;
        kept_shares.push_back(shares[c] / total);
    }
    candidates_ = std::move(candidates);
    shares_ = std::move(kept_shares);
    table_ = table.with_columns(kept);
}

bool Beam::join(std::uint32_t place) {
    if (observers_[place].empty()) return false;
    std::vector<const FragmentGroup*> covering;
    for (const std::uint32_t g : observers_[place]) covering.push_back(&block_.groups[g]);
    const std::optional<std::vector<Extension>> extensions =
        extensions_at(place, covering, placed_, candidates_, shares_, s_);
    if (!extensions) return false;
    std::vector<std::uint32_t> row_group;
    const MismatchTable table = extended_table(place, *extensions, row_group);
    std::vector<double> start;
    double total = 0;
    for (const Extension& e : *extensions) total += e.start;
    for (const Extension& e : *extensions) start.push_back(total > 0 ? e.start / total : 0);
    const ShareFit fit =
        fit_shares(table, std::move(start), s_.error, s_.step_rounds, s_.tolerance);
    rounds_ += fit.rounds;
    keep_standing(place, *extensions, table, fit.shares);
    row_group_ = std::move(row_group);
    for (std::size_t r = 0; r < row_group_.size(); ++r)
        group_row_[row_group_[r]] = static_cast<std::int32_t>(r);
    placed_[place] = true;
    return true;
}

BlockPhasing Beam::finish() const {
    BlockPhasing out;
    for (std::uint32_t p = 0; p < block_.places; ++p)
        (placed_[p] ? out.places : out.left).push_back(p);
    if (out.places.empty()) return out;
    const ShareFit fit = settled_shares(table_, shares_, s_, &candidates_);
    const CandidateSupport support = support_of(table_, fit.shares, s_.error);
    std::vector<std::size_t> order;
    for (std::size_t c = 0; c < fit.shares.size(); ++c)
        if (fit.shares[c] > 0) order.push_back(c);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fit.shares[a] > fit.shares[b]; });
    for (const std::size_t c : order) {
        Alleles over_places;
        for (const std::uint32_t p : out.places) over_places.push_back(candidates_[c][p]);
        out.candidates.push_back(std::move(over_places));
        out.shares.push_back(fit.shares[c]);
        out.support.fragments.push_back(support.fragments[c]);
        out.support.telling.push_back(support.telling[c]);
    }
    out.rounds = rounds_ + fit.rounds;
    return out;
}

}  // namespace

// A block of one place: the change and the gene's bases at their own shares. The change is real
// by its reads' qualities, so its molecule stands whatever its share; the gene's stands from
// the floor, below which errors at a change every molecule carries make it.
BlockPhasing single_place(const BlockFragments& block, const PhasingSettings& settings) {
    std::uint64_t showing[2] = {0, 0};
    for (const FragmentGroup& g : block.groups)
        for (const Observation& o : g.observations) showing[o.carries ? 1 : 0] += g.count;
    BlockPhasing out;
    const std::uint64_t total = showing[0] + showing[1];
    if (total == 0) return out;
    out.places = {0};
    for (const std::uint8_t allele : {std::uint8_t{1}, std::uint8_t{0}}) {
        const double share = static_cast<double>(showing[allele]) / static_cast<double>(total);
        if (showing[allele] == 0 || (allele == 0 && share < settings.floor)) continue;
        out.candidates.push_back({allele});
        out.shares.push_back(share);
        out.support.fragments.push_back(static_cast<double>(showing[allele]));
        out.support.telling.push_back(showing[allele]);
    }
    double kept = 0;
    for (const double share : out.shares) kept += share;
    for (double& share : out.shares) share /= kept;
    if (out.shares.size() == 2 && out.shares[1] > out.shares[0]) {
        std::swap(out.candidates[0], out.candidates[1]);
        std::swap(out.shares[0], out.shares[1]);
        std::swap(out.support.fragments[0], out.support.fragments[1]);
        std::swap(out.support.telling[0], out.support.telling[1]);
    }
    return out;
}

BlockPhasing phase_block(const BlockFragments& block, const PlaceLinks& links,
                         const PhasingSettings& settings) {
    if (block.places == 1) return single_place(block, settings);
    Beam beam(block, settings);
    if (block.places == 0 || !beam.join(0)) return beam.finish();
    // The places linked to a joined one, the first in gene order tried first; a place put off is
    // tried again after each join, which may tell its candidates apart.
    std::set<std::uint32_t> waiting(links.neighbours(0).begin(), links.neighbours(0).end());
    bool joined = true;
    while (joined) {
        joined = false;
        for (const std::uint32_t place : waiting) {
            if (!beam.join(place)) continue;
            waiting.erase(place);
            for (const std::uint32_t q : links.neighbours(place))
                if (!beam.placed(q)) waiting.insert(q);
            joined = true;
            break;
        }
    }
    return beam.finish();
}

}  // namespace genestitch
