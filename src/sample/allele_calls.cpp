#include "sample/allele_calls.hpp"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "method/parameters.hpp"
#include "sample/error_chance.hpp"

namespace genestitch {

namespace {

// The position whose reads are the change's witnesses: an insertion before the gene's end lies
// before its `start`; one after the last base, at the last base.
std::size_t place_of(const Change& change, std::size_t gene_length) {
    return std::min<std::size_t>(change.start, gene_length - 1);
}

bool reaches_the_floor(const AlleleCounts& counts, const PositionCounts& place) {
    return counts.reads >= kAlleleFloorReads &&
           counts.reads >= kAlleleFloorShare * static_cast<double>(place.depth);
}

// Every read showing a complex change shows each change inside it too; a change that no read
// shows but as a part of one complex change is that change, not an allele of its own.
void drop_parts_of_complex_changes(std::vector<AlleleCall>& calls) {
    std::vector<const AlleleCall*> complex;
    for (const AlleleCall& call : calls)
        if (call.change.kind == ChangeKind::complex) complex.push_back(&call);
    if (complex.empty()) return;
    const auto is_part = [&](const AlleleCall& call) {
        if (call.change.kind == ChangeKind::complex) return false;
        return std::any_of(complex.begin(), complex.end(), [&](const AlleleCall* whole) {
            return whole->change.start <= call.change.start &&
                   call.change.end <= whole->change.end && whole->counts.reads == call.counts.reads;
        });
    };
    std::vector<AlleleCall> kept;
    for (AlleleCall& call : calls)
        if (!is_part(call)) kept.push_back(std::move(call));
    calls = std::move(kept);
}

// The reads at a change's place grouped by their chance of showing it by error: the bins' lowest
// qualities, reads without a quality taken at kMinBaseQuality.
std::vector<ChanceGroup> place_chances(const Change& change, std::string_view gene,
                                       const PositionCounts& place) {
    std::vector<QualityCount> qualities;
    for (std::size_t bin = 0; bin < kQualityBins; ++bin)
        if (place.qualities.reads[bin] > 0)
            qualities.push_back({QualityBins::lowest_of(bin), place.qualities.reads[bin]});
    // Reads without a quality there, or with no base there (a deletion), had the chance to show
    // the change as well.
    std::uint32_t with_quality = 0;
    for (const std::uint32_t n : place.qualities.reads) with_quality += n;
    const std::uint32_t without = place.depth > with_quality ? place.depth - with_quality : 0;
    if (without > 0) qualities.push_back({static_cast<std::uint8_t>(kMinBaseQuality), without});
    return error_chance_groups(parts_of(change, gene), qualities);
}

}  // namespace

ChangeNotation notation_of(const GeneAlleles& gene, const Change& change, const GeneticCode& code) {
    return describe_change(gene.gene, {change.start, change.end, change.bases}, code);
}

StrandReads reference_beside(const Change& change, const AlleleCounts& counts,
                             const PositionCounts& place) {
    StrandReads reference{place.reference.counted_forward, place.reference.counted_reverse};
    if (change.kind != ChangeKind::insertion) return reference;
    // A read with an insertion before a base reads that base as the gene does.
    reference.forward -= std::min(reference.forward, counts.counted_forward);
    reference.reverse -= std::min(reference.reverse, counts.counted_reverse);
    return reference;
}

std::uint32_t reference_reads_beside(const Change& change, std::uint32_t allele_reads,
                                     const PositionCounts& place) {
    const std::uint32_t reads = place.reference.reads;
    return change.kind == ChangeKind::insertion ? reads - std::min(reads, allele_reads) : reads;
}

std::vector<AlleleCall> allele_calls(const GenePileup& pileup, std::string_view gene) {
    std::vector<AlleleCall> calls;
    if (gene.empty()) return calls;
    const std::uint64_t tests = 3 * static_cast<std::uint64_t>(gene.size());
    for (const auto& [change, counts] : pileup.changes) {
        const PositionCounts& place = pileup.positions[place_of(change, gene.size())];
        if (!reaches_the_floor(counts, place)) continue;
        const std::vector<ChanceGroup> chances = place_chances(change, gene, place);
        AlleleEvidence evidence;
        evidence.allele = {counts.counted_forward, counts.counted_reverse};
        evidence.reference = reference_beside(change, counts, place);
        evidence.place = chances;
        evidence.tests = tests;
        AlleleCall call{change,
                        counts,
                        place.depth,
                        place.fragments,
                        place.depth ? static_cast<double>(counts.reads) / place.depth : 0,
                        verdict_of(evidence)};
        calls.push_back(std::move(call));
    }
    drop_parts_of_complex_changes(calls);
    std::stable_sort(calls.begin(), calls.end(), [](const AlleleCall& a, const AlleleCall& b) {
        return a.change.start < b.change.start;
    });
    return calls;
}

std::uint32_t pileup_change_id(const GeneAlleles& gene, const Change& change) {
    std::uint32_t id = 0;
    while (id < gene.pileup->changes.size() && gene.pileup->changes[id].first != change) ++id;
    return id;
}

namespace {

// Distinct starts and ends of the reads `counted` keeps, up to `enough`.
template <typename Counted>
std::size_t places_of(std::span<const PileupBuilder::ReadSummary> reads, std::size_t enough,
                      Counted&& counted) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    for (const PileupBuilder::ReadSummary& read : reads) {
        if (!counted(read)) continue;
        const std::pair place(read.start, read.end);
        if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
        if (places.size() >= enough) break;
    }
    return places.size();
}

}  // namespace

void refuse_copies_of_one_read(GeneAlleles& gene) {
    if (!gene.pileup || !gene.reads) return;
    const auto reads = gene.reads->reads_of(gene.gene_index);
    for (AlleleCall& call : gene.calls) {
        if (!call.verdict.real) continue;
        const std::uint32_t id = pileup_change_id(gene, call.change);
        const std::size_t carrying = places_of(reads, kAlleleFloorReads, [&](const auto& read) {
            const auto carried = gene.reads->changes_of_read(read);
            return std::find(carried.begin(), carried.end(), id) != carried.end();
        });
        if (carrying >= kAlleleFloorReads) continue;
        // Amplicons' reads all share their places: there one place is no sign of copies.
        const Change& c = call.change;
        const std::size_t spanning = places_of(reads, kSpreadReadPlaces, [&](const auto& read) {
            return read.start <= c.start && std::max(c.end, c.start + 1) <= read.end;
        });
        if (spanning < kSpreadReadPlaces) continue;
        call.verdict.real = false;
        call.verdict.copies_of_one_read = true;
    }
}

}  // namespace genestitch
