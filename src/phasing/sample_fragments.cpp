#include "phasing/sample_fragments.hpp"

#include <algorithm>

namespace genestitch {

namespace {

// The pileup's index of each real call's change.
std::vector<std::uint32_t> change_ids(const GeneAlleles& gene,
                                      const std::vector<std::size_t>& real) {
    std::vector<std::uint32_t> ids;
    for (const std::size_t c : real) {
        const Change& wanted = gene.calls[c].change;
        std::uint32_t id = 0;
        for (; id < gene.pileup->changes.size(); ++id)
            if (gene.pileup->changes[id].first == wanted) break;
        ids.push_back(id);
    }
    return ids;
}

// Whether a read's alignment spans a change's place: the bases it replaces, or for an insertion
// the bases on both sides of it.
bool spans(const PileupBuilder::ReadSummary& read, const Change& change) {
    const std::uint32_t from =
        change.kind == ChangeKind::insertion && change.start > 0 ? change.start - 1 : change.start;
    const std::uint32_t to = std::max(change.end, change.start + 1);
    return read.start <= from && to <= read.end;
}

bool is_out_of_frame(const Change& change) {
    const std::size_t removed = change.end - change.start;
    return (removed > change.bases.size() ? removed - change.bases.size()
                                          : change.bases.size() - removed) %
               3 !=
           0;
}

}  // namespace

GeneFragments sample_fragments(const GeneAlleles& gene) {
    GeneFragments out;
    if (!gene.pileup || !gene.reads) return out;
    std::vector<std::size_t> real;
    for (std::size_t c = 0; c < gene.calls.size(); ++c)
        if (gene.calls[c].verdict.real) real.push_back(c);
    if (real.empty()) return out;
    for (const std::size_t c : real) {
        const AlleleCall& call = gene.calls[c];
        out.changes.push_back({static_cast<std::uint32_t>(c), call.change.start, call.change.end,
                               is_out_of_frame(call.change), call.fragments});
    }
    const std::vector<std::uint32_t> ids = change_ids(gene, real);
    const auto reads = gene.reads->reads_of(gene.gene_index);
    // What one read shows at each real place: 0 nothing, 1 the gene's bases, 2 the change.
    std::vector<std::uint8_t> shown(real.size()), mate(real.size());
    const auto show = [&](const PileupBuilder::ReadSummary& read, std::vector<std::uint8_t>& at) {
        const auto carried = gene.reads->changes_of_read(read);
        for (std::size_t i = 0; i < real.size(); ++i) {
            const Change& change = gene.calls[real[i]].change;
            if (std::find(carried.begin(), carried.end(), ids[i]) != carried.end())
                at[i] = 2;
            else if (!spans(read, change))
                at[i] = 0;
            else {
                // Another change there says nothing of this one.
                const bool other =
                    std::any_of(carried.begin(), carried.end(), [&](std::uint32_t id) {
                        const Change& c = gene.pileup->changes[id].first;
                        return c.start < std::max(change.end, change.start + 1) &&
                               change.start < std::max(c.end, c.start + 1) &&
                               c.kind != ChangeKind::complex;
                    });
                at[i] = other ? 0 : 1;
            }
        }
    };
    for (std::size_t r = 0; r < reads.size();) {
        show(reads[r], shown);
        const bool has_mate = r + 1 < reads.size() && reads[r + 1].fragment == reads[r].fragment;
        if (has_mate) {
            show(reads[r + 1], mate);
            for (std::size_t i = 0; i < real.size(); ++i)
                if (mate[i] != 0) shown[i] = shown[i] == 0 || shown[i] == mate[i] ? mate[i] : 3;
        }
        r += has_mate ? 2 : 1;
        FragmentGroup fragment;
        for (std::size_t i = 0; i < real.size(); ++i)
            if (shown[i] == 1 || shown[i] == 2)
                fragment.observations.push_back(
                    {static_cast<std::uint32_t>(real[i]), shown[i] == 2});
        if (!fragment.observations.empty()) out.fragments.push_back(std::move(fragment));
    }
    out.fragments = grouped(std::move(out.fragments));
    return out;
}

}  // namespace genestitch
