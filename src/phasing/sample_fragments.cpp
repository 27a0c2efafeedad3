#include "phasing/sample_fragments.hpp"

#include <algorithm>
#include <span>
#include <string_view>

#include "method/parameters.hpp"

namespace genestitch {

namespace {

// Whether a read's alignment spans a change's place with kPlaceMarginBases of the gene on
// each side (as far as the gene goes): the bases it replaces, or for an insertion the bases on
// both sides of it. A read that ends closer is clipped there when it carries the change and kept
// when it does not, so counting it would lean to the gene.
bool spans(const PileupBuilder::ReadSummary& read, const Change& change, std::size_t gene_length) {
    const std::uint32_t from =
        change.kind == ChangeKind::insertion && change.start > 0 ? change.start - 1 : change.start;
    const std::uint32_t to = std::max(change.end, change.start + 1);
    const std::uint32_t first = from > kPlaceMarginBases ? from - kPlaceMarginBases : 0;
    const auto last =
        static_cast<std::uint32_t>(std::min<std::size_t>(to + kPlaceMarginBases, gene_length));
    return read.start <= first && last <= read.end;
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
    if (!spans(read, change, gene.gene.size())) return Shown::nothing;
    const auto carried = gene.reads->changes_of_read(read);
    if (std::find(carried.begin(), carried.end(), id) != carried.end()) return Shown::change;
    if (shows_another_change_there(gene, carried, change)) return Shown::nothing;
    return Shown::gene;
}

// A fragment's word from its two mates: one that says nothing leaves the other's; two that
// differ say nothing one can count.
Shown together(Shown a, Shown b) {
    if (a == Shown::nothing || a == b) return b;
    if (b == Shown::nothing) return a;
    return Shown::disagreeing;
}

// Whether `a` and `b` agree as far as the shorter reaches, from their ends or their starts.
bool ends_alike(std::string_view a, std::string_view b) {
    return a.size() <= b.size() ? b.ends_with(a) : a.ends_with(b);
}
bool starts_alike(std::string_view a, std::string_view b) {
    return a.size() <= b.size() ? b.starts_with(a) : a.starts_with(b);
}

Shown told_apart(bool as_change, bool as_gene) {
    if (as_change == as_gene) return Shown::nothing;
    return as_change ? Shown::change : Shown::gene;
}

// What a read's own bases at a gene end show of a changed end there: the change where they read
// as its text up to the junction, the gene's bases where they read as those, and nothing where
// they read as both or neither, or do not read the kEndJunctionBases beyond it as the gene.
Shown shown_at_end(const GeneAlleles& gene, const PileupBuilder::ReadSummary& read,
                   const Change& change) {
    const std::string_view g = gene.gene;
    if (change.start == 0) {
        const PileupBuilder::EndBases view = gene.reads->start_of(read);
        if (view.gene_at < change.end + kEndJunctionBases) return Shown::nothing;
        const std::size_t beyond = view.gene_at - change.end;
        if (view.bases.size() < beyond) return Shown::nothing;
        const std::string_view before = view.bases.substr(0, view.bases.size() - beyond);
        if (view.bases.substr(before.size(), kEndJunctionBases) !=
            g.substr(change.end, kEndJunctionBases))
            return Shown::nothing;
        return told_apart(ends_alike(before, change.bases),
                          ends_alike(before, g.substr(0, change.end)));
    }
    const PileupBuilder::EndBases view = gene.reads->end_of(read);
    if (view.bases.empty() || view.gene_at + kEndJunctionBases > change.start)
        return Shown::nothing;
    const std::size_t ahead = change.start - view.gene_at;
    if (view.bases.size() < ahead) return Shown::nothing;
    const std::string_view after = view.bases.substr(ahead);
    if (view.bases.substr(ahead - kEndJunctionBases, kEndJunctionBases) !=
        g.substr(change.start - kEndJunctionBases, kEndJunctionBases))
        return Shown::nothing;
    return told_apart(starts_alike(after, change.bases),
                      starts_alike(after, g.substr(change.start)));
}

}  // namespace

GeneFragments sample_fragments(const GeneAlleles& gene) {
    GeneFragments out;
    if (!gene.pileup || !gene.reads) return out;
    // The places phased: the real calls, then the changed ends, by their index in change_of.
    // A real call inside a changed end is the part of it the placement kept: the end speaks.
    const auto inside_a_changed_end = [&](const Change& c) {
        return std::any_of(
            gene.changed_ends.begin(), gene.changed_ends.end(), [&](const Change& end) {
                return end.start <= c.start && std::max(c.end, c.start + 1) <= end.end;
            });
    };
    std::vector<std::uint32_t> places;
    for (std::size_t c = 0; c < gene.calls.size(); ++c)
        if (gene.calls[c].verdict.real && !inside_a_changed_end(gene.calls[c].change))
            places.push_back(static_cast<std::uint32_t>(c));
    const std::size_t calls = places.size();
    for (std::size_t e = 0; e < gene.changed_ends.size(); ++e)
        places.push_back(static_cast<std::uint32_t>(gene.calls.size() + e));
    if (places.empty()) return out;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Change& change = change_of(gene, places[i]);
        const std::uint32_t junction = change.start == 0 ? change.end : change.start - 1;
        const std::uint32_t depth = i < calls
                                        ? gene.calls[places[i]].fragments
                                        : gene.pileup
                                              ->positions[std::min<std::size_t>(
                                                  junction, gene.pileup->positions.size() - 1)]
                                              .fragments;
        out.changes.push_back({places[i], change.start, change.end, shifts_frame(change), depth});
    }
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < calls; ++i)
        ids.push_back(pileup_change_id(gene, gene.calls[places[i]].change));
    const auto reads = gene.reads->reads_of(gene.gene_index);
    std::vector<Shown> shown(places.size()), mate(places.size());
    const auto show = [&](const PileupBuilder::ReadSummary& read, std::vector<Shown>& at) {
        for (std::size_t i = 0; i < places.size(); ++i)
            at[i] = i < calls ? shown_by(gene, read, change_of(gene, places[i]), ids[i])
                              : shown_at_end(gene, read, change_of(gene, places[i]));
    };
    for (std::size_t r = 0; r < reads.size();) {
        show(reads[r], shown);
        const bool has_mate = r + 1 < reads.size() && reads[r + 1].fragment == reads[r].fragment;
        if (has_mate) {
            show(reads[r + 1], mate);
            for (std::size_t i = 0; i < places.size(); ++i) shown[i] = together(shown[i], mate[i]);
        }
        r += has_mate ? 2 : 1;
        FragmentGroup fragment;
        for (std::size_t i = 0; i < places.size(); ++i)
            if (shown[i] == Shown::gene || shown[i] == Shown::change)
                fragment.observations.push_back({places[i], shown[i] == Shown::change});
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
