/*
 * Turns a gene's alleles, read depths and optional phasing into an answer: a status and, where one
 * can be given, molecules with sequence, depth, share and basis. answers_of matches phasings to
 * genes by index, and answer_of settles the status before any molecule is built. Each molecule
 * then gets its bases from molecule_sequence and its depth from least_depth, both of which judge
 * gene bases by the same depth threshold.
 */
#include "phasing/gene_answer.hpp"

#include <algorithm>
#include <limits>

#include "method/parameters.hpp"

namespace genestitch {

namespace {

// Dereferences the pileup unchecked, so answer_of tests for a null one before anything reaches
// here.
bool given(const GeneAlleles& gene, std::uint32_t base) {
    return gene.pileup->positions[base].depth >= kAnswerLeastDepth;
}

// An empty gene returns 0 rather than dividing by zero, and answer_of then reports it as unread.
double covered_share(const GeneAlleles& gene) {
    if (gene.gene.empty()) return 0;
    std::size_t read = 0;
    for (std::uint32_t b = 0; b < gene.gene.size(); ++b) read += given(gene, b) ? 1u : 0u;
    return static_cast<double>(read) / static_cast<double>(gene.gene.size());
}

// The range excludes `to`, so adjoining changes append nothing between them.
void append_gene_bases(const GeneAlleles& gene, std::uint32_t from, std::uint32_t to,
                       std::string& out) {
    for (std::uint32_t b = from; b < to; ++b) out += given(gene, b) ? gene.gene[b] : 'N';
}

// Reads at a change's place: a call's own depth; for a changed end, the fragments whose bases
// there tell it from the gene.
std::uint32_t depth_at(const GeneAlleles& gene, const GenePhasing* phasing, std::uint32_t c) {
    // Indices below calls.size() are calls; higher ones are looked up among the phasing's changes.
    if (c < gene.calls.size()) return gene.calls[c].depth;
    if (phasing)
        for (const ChangeShare& share : phasing->changes)
            if (share.change == c)
                return static_cast<std::uint32_t>(share.carrying + share.reference);
    return 0;
}

// A molecule's changes, or for one without any the gene's phased places, where the reads tell it
// from the others; where the gene has none, its least read base given.
std::uint32_t least_depth(const GeneAlleles& gene, const GenePhasing* phasing,
                          const std::vector<std::uint32_t>& changes) {
    std::uint32_t least = std::numeric_limits<std::uint32_t>::max();
    for (const std::uint32_t c : changes) least = std::min(least, depth_at(gene, phasing, c));
    if (changes.empty() && phasing)
        for (const ChangeShare& place : phasing->changes)
            least = std::min(least, depth_at(gene, phasing, place.change));
    // The maximum marks that no depth was found yet. Changes read 40 and 12 times give 12, and the
    // gene's bases are not consulted.
    if (least != std::numeric_limits<std::uint32_t>::max()) return least;
    for (std::uint32_t b = 0; b < gene.gene.size(); ++b)
        if (given(gene, b)) least = std::min(least, gene.pileup->positions[b].depth);
    return least == std::numeric_limits<std::uint32_t>::max() ? 0 : least;
}

AnswerMolecule molecule_of(const GeneAlleles& gene, const GenePhasing* phasing,
                           std::vector<std::uint32_t> changes, double share, AnswerBasis basis) {
    // molecule_sequence walks left to right and skips a change starting before its position, so
    // unsorted changes would be lost.
    std::sort(changes.begin(), changes.end(), [&](std::uint32_t a, std::uint32_t b) {
        return change_of(gene, a).start < change_of(gene, b).start;
    });
    AnswerMolecule out;
    out.sequence = molecule_sequence(gene, changes);
    out.depth = least_depth(gene, phasing, changes);
    // Moved only after the sequence and depth have been worked out from it.
    out.changes = std::move(changes);
    out.share = share;
    out.basis = basis;
    return out;
}

AnswerStatus status_of(PhaseStatus status) {
    switch (status) {
        case PhaseStatus::resolved:
            return AnswerStatus::given;
        case PhaseStatus::unlinked:
            return AnswerStatus::unlinked;
        case PhaseStatus::ambiguous:
            return AnswerStatus::ambiguous;
        case PhaseStatus::faulty:
            break;
    }
    return AnswerStatus::faulty;
}

}  // namespace

// Needs changes ascending by start. In a well-read gene ACGTAC, a change from 2 to 4 with bases T
// gives AC, T, AC: ACTAC. A change's own bases go in whatever the depth there.
std::string molecule_sequence(const GeneAlleles& gene, const std::vector<std::uint32_t>& changes) {
    std::string out;
    out.reserve(gene.gene.size());
    std::uint32_t at = 0;
    for (const std::uint32_t c : changes) {
        const Change& change = change_of(gene, c);
        if (change.start < at) continue;  // overlapping another: never phased into one molecule
        append_gene_bases(gene, at, change.start, out);
        out += change.bases;
        at = change.end;
    }
    append_gene_bases(gene, at, static_cast<std::uint32_t>(gene.gene.size()), out);
    return out;
}

GeneAnswer answer_of(const GeneAlleles& gene, const GenePhasing* phasing, std::size_t index) {
    GeneAnswer out;
    out.gene = index;
    out.covered = gene.pileup ? covered_share(gene) : 0;
    // The share is exactly 0 when no base is given, so this catches both a missing pileup and one
    // too shallow everywhere.
    if (out.covered == 0) {
        out.status = AnswerStatus::unread;
        return out;
    }
    // Without phasing the gene itself is the one molecule, at share 1.
    if (!phasing) {
        out.molecules.push_back(molecule_of(gene, nullptr, {}, 1, AnswerBasis::no_change));
        return out;
    }
    out.status = status_of(phasing->status);
    // Any other status leaves the molecules empty.
    if (out.status != AnswerStatus::given) return out;
    for (const PhasedMolecule& m : phasing->molecules)
        out.molecules.push_back(molecule_of(
            gene, phasing, m.changes, m.share,
            m.basis == MoleculeBasis::phased ? AnswerBasis::phased : AnswerBasis::arithmetic));
    return out;
}

std::vector<GeneAnswer> answers_of(
    const std::vector<GeneAlleles>& alleles,
    const std::vector<std::pair<std::size_t, GenePhasing>>& phasings) {
    // These pointers refer into `phasings` and are used only during this call. If a gene index
    // occurs twice the later phasing wins; one out of range is ignored.
    std::vector<const GenePhasing*> phasing_of(alleles.size(), nullptr);
    for (const auto& [g, phasing] : phasings)
        if (g < alleles.size()) phasing_of[g] = &phasing;
    std::vector<GeneAnswer> out;
    for (std::size_t g = 0; g < alleles.size(); ++g) {
        GeneAnswer answer = answer_of(alleles[g], phasing_of[g], g);
        // Unread genes are dropped, so a position in the result need not equal the gene's index;
        // the answer's `gene` field keeps it.
        if (answer.status != AnswerStatus::unread) out.push_back(std::move(answer));
    }
    return out;
}

}  // namespace genestitch
