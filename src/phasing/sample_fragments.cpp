#include "phasing/sample_fragments.hpp"

#include <algorithm>
#include <span>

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

// What a read, or a fragment, shows at one real change's place.
enum class Shown : std::uint8_t { nothing, gene, change, disagreeing };

// A change other than `change` over its place says nothing of it.
bool shows_another_change_there(const GeneAlleles& gene, std::span<const std::uint32_t> carried,
                                const Change& change) {
    return std::any_of(carried.begin(), carried.end(), [&](std::uint32_t id) {
        const Change& c = gene.pileup->changes[id].first;
        return c.start < std::max(change.end, change.start + 1) &&
               change.start < std::max(c.end, c.start + 1) && c.kind != ChangeKind::complex;
    });
}

Shown shown_by(const GeneAlleles& gene, const PileupBuilder::ReadSummary& read,
               const Change& change, std::uint32_t id) {
    const auto carried = gene.reads->changes_of_read(read);
    if (std::find(carried.begin(), carried.end(), id) != carried.end()) return Shown::change;
    if (!spans(read, change) || shows_another_change_there(gene, carried, change))
        return Shown::nothing;
    return Shown::gene;
}

// A fragment's word from its two mates: one that says nothing leaves the other's; two that
// differ say nothing one can count.
Shown together(Shown a, Shown b) {
    if (a == Shown::nothing || a == b) return b;
    if (b == Shown::nothing) return a;
    return Shown::disagreeing;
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
    std::vector<Shown> shown(real.size()), mate(real.size());
    const auto show = [&](const PileupBuilder::ReadSummary& read, std::vector<Shown>& at) {
        for (std::size_t i = 0; i < real.size(); ++i)
            at[i] = shown_by(gene, read, gene.calls[real[i]].change, ids[i]);
    };
    for (std::size_t r = 0; r < reads.size();) {
        show(reads[r], shown);
        const bool has_mate = r + 1 < reads.size() && reads[r + 1].fragment == reads[r].fragment;
        if (has_mate) {
            show(reads[r + 1], mate);
            for (std::size_t i = 0; i < real.size(); ++i) shown[i] = together(shown[i], mate[i]);
        }
        r += has_mate ? 2 : 1;
        FragmentGroup fragment;
        for (std::size_t i = 0; i < real.size(); ++i)
            if (shown[i] == Shown::gene || shown[i] == Shown::change)
                fragment.observations.push_back(
                    {static_cast<std::uint32_t>(real[i]), shown[i] == Shown::change});
        if (!fragment.observations.empty()) out.fragments.push_back(std::move(fragment));
    }
    out.fragments = grouped(std::move(out.fragments));
    return out;
}

std::vector<std::pair<std::size_t, GenePhasing>> phased_genes(
    const std::vector<GeneAlleles>& alleles) {
    std::vector<std::pair<std::size_t, GenePhasing>> out;
    for (std::size_t g = 0; g < alleles.size(); ++g) {
        const GeneFragments fragments = sample_fragments(alleles[g]);
        if (!fragments.changes.empty()) out.emplace_back(g, phase_gene(fragments));
    }
    return out;
}

}  // namespace genestitch
