/*
 * Builds a gene's track from its slices, read counts and selected mutations, then answers
 * questions on the finished track. track_of_gene runs first: it joins the slices into the CDS and
 * fills slice_starts, which cds_span needs to place a region key. add_links and add_carrying_reads
 * then record which mutations are carried together, by place in track.mutations, so that vector
 * must keep its order after them. record_support, mutations_of and sequence_of lead from a
 * record's keys back to those mutations.
 */
#include "evidence/gene_track.hpp"

#include <algorithm>
#include <climits>
#include <tuple>

#include "method/parameters.hpp"
#include "reads/strand.hpp"
#include "reference/nucleotides.hpp"
#include "reference/translation.hpp"

namespace genestitch {

// slice_starts must already hold its closing entry, the CDS length. With starts 0, 10, 20 and
// closing 30, slices 2 to 3 give {10, 30}: the start of slice 2, and the start of a slice 4 that
// the lambda puts at the CDS end.
std::pair<std::size_t, std::size_t> cds_span(const GeneTrack& track, std::string_view key) {
    const KeyNumbers numbers = key_numbers(key);
    const std::size_t slices = track.slice_starts.size() - 1;
    // Slice numbers count from 1. One below the range maps to base 0 and one above it to the CDS
    // length, so no key can index outside slice_starts.
    auto start_of = [&](long long slice) {
        if (slice < 1) return std::size_t{0};
        if (slice > static_cast<long long>(slices)) return track.slice_starts.back();
        return track.slice_starts[static_cast<std::size_t>(slice - 1)];
    };
    const long long first = numbers.start;
    const long long last = numbers.is_region ? numbers.end : numbers.start;
    const std::size_t begin = start_of(first);
    // An insertion replaces no bases, so its span is empty and lies where slice `first` begins.
    const std::size_t end = numbers.is_insertion() ? begin : start_of(last + 1);
    return {begin, std::max(begin, end)};
}

std::pair<int, int> reference_chain_of(std::string_view key, int slices) {
    const KeyNumbers numbers = key_numbers(key);
    const long long last = numbers.is_region ? numbers.end : numbers.start;
    // A read shows a changed end only when it links two slices beside it; the reference reads
    // are held to the same, or a changed end would look rarer than it is.
    const bool region = numbers.is_region && !numbers.is_insertion();
    // A region over all slices has no inner side, so neither flag is set for it.
    const bool changed_start = region && numbers.start == 1 && last < slices;
    const bool changed_end = region && last == slices && numbers.start > 1;
    // With 10 slices, region 4-5 gives {3, 6}, region 1-2 gives {1, 4} and region 9-10 gives {7,
    // 10}; the clamps cut off flanks that would lie outside the gene.
    const auto first =
        static_cast<int>(std::clamp<long long>(numbers.start - (changed_end ? 2 : 1), 1, slices));
    return {first,
            static_cast<int>(std::clamp<long long>(last + (changed_start ? 2 : 1), first, slices))};
}

// The index holds views of the keys and pointers into track.mutations, so it must be made anew
// once that vector changes.
MutationIndex index_by_key(const GeneTrack& track) {
    // A record's keys are the searched mutations'; an out-of-frame text may share one's key.
    MutationIndex by_key;
    for (const ReportedMutation& m : track.mutations)
        if (m.searched) by_key.emplace(m.key, &m);
    // emplace leaves a key that is already there alone, so this second pass adds just the keys
    // that no searched mutation has taken.
    for (const ReportedMutation& m : track.mutations) by_key.emplace(m.key, &m);
    return by_key;
}

// Fills an n by n matrix row by row: with 3 mutations the pair (1, 2) is at 1 * 3 + 2 = 5. A pair
// with an unsearched member stays 0, which therefore does not prove that no read carries both.
void add_links(GeneTrack& track, const MutationLinks& links) {
    const std::size_t n = track.mutations.size();
    track.together.assign(n * n, 0);
    // Only searched mutations are marked; an out-of-frame text may share one's key.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            if (track.mutations[a].searched && track.mutations[b].searched)
                track.together[a * n + b] =
                    links.both(track.mutations[a].key, track.mutations[b].key);
}

// "@r7/1 extra" becomes "r7". The result is a view into the header, and a caller that keeps it
// must copy it. The first word is cut out before the suffixes are tested, as both are looked for
// at its very end.
std::string_view fragment_name(std::string_view header) {
    if (header.starts_with('@') || header.starts_with('>')) header.remove_prefix(1);
    header = header.substr(0, header.find_first_of(" \t"));
    // A read searched as its reverse complement has its header so marked.
    if (header.ends_with(kReverseStrandSuffix)) header.remove_suffix(kReverseStrandSuffix.size());
    // The strand mark has to be gone by now, since it stands behind the mate number. The length
    // test leaves a bare "/1" as it is instead of making an empty name.
    if (header.size() > 2 && header[header.size() - 2] == '/' &&
        (header.back() == '1' || header.back() == '2'))
        header.remove_suffix(2);
    return header;
}

void add_carrying_reads(GeneTrack& track, const CarriedMutations& carried,
                        const std::vector<std::string>& keys,
                        const std::function<std::string_view(std::size_t read)>& header_of) {
    // Set even if no read turns out to carry anything, so that an empty list differs from one that
    // was never filled.
    track.fragments_kept = true;
    // Translates a place in `keys` into a place in track.mutations. UINT16_MAX means the key has
    // no searched mutation here, so real places must stay below it.
    std::vector<std::uint16_t> place(keys.size(), UINT16_MAX);
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t m = 0; m < track.mutations.size(); ++m)
            if (track.mutations[m].key == keys[i] && track.mutations[m].searched)
                place[i] = static_cast<std::uint16_t>(m);
    for (std::size_t r = 0; r < carried.reads(); ++r) {
        // Reads without mutations are passed over before header_of is called for them.
        if (carried.of(r).empty()) continue;
        GeneTrack::CarryingRead read{std::string(fragment_name(header_of(r))), {}};
        for (const std::uint16_t i : carried.of(r))
            if (place[i] != UINT16_MAX) read.mutations.push_back(place[i]);
        // A read whose keys all lack a place in this track is dropped.
        if (!read.mutations.empty()) track.carrying_reads.push_back(std::move(read));
    }
}

std::string record_support(const GeneTrack& track, const std::vector<std::string>& keys,
                           const MutationLinks& links) {
    return record_support(track, index_by_key(track), keys, links);
}

// Judges the combination pair by pair, gathering flags first and choosing the answer at the end.
// Keys missing from the index are ignored; with a single mutation there is no pair, so its own
// verdict alone decides.
std::string record_support(const GeneTrack& track, const MutationIndex& by_key,
                           const std::vector<std::string>& keys, const MutationLinks& links) {
    std::vector<const ReportedMutation*> held;
    for (const std::string& key : keys)
        if (const auto found = by_key.find(key); found != by_key.end())
            held.push_back(found->second);
    bool unseen = false, weak = false, too_far = false, all_real = true;
    for (std::size_t i = 0; i < held.size(); ++i) {
        all_real = all_real && is_real(held[i]->evidence.verdict());
        for (std::size_t j = i + 1; j < held.size(); ++j) {
            // Both places with a flanking slice on each side must fit in one read.
            const std::size_t first = std::min(held[i]->cds_begin, held[j]->cds_begin);
            const std::size_t last = std::max(held[i]->cds_end, held[j]->cds_end);
            // For places 100-125 and 150-175 with k = 25 the span is 75 + 50 = 125: reads of 125
            // bases can show both, reads of 100 cannot.
            const auto span = static_cast<std::int64_t>(last - first) + 2 * track.k;
            if (span > track.read_length) {
                // The pair's count is not looked at, because reads too short to span it would give
                // 0 whether or not the mutations are linked.
                too_far = true;
                continue;
            }
            const int together = links.both(held[i]->key, held[j]->key);
            unseen = unseen || together == 0;
            weak = weak || together < kLinkedReadsNeeded;
        }
    }
    // The order sets which reason wins. A spannable pair never seen together outranks a doubtful
    // mutation, then comes a low count; distance is named only when nothing else speaks against
    // the record.
    if (unseen) return "组合未见于同一reads";
    if (!all_real) return "含可能是测序错误的突变";
    if (weak) return "同时携带的reads不足" + std::to_string(kLinkedReadsNeeded) + "条";
    if (too_far) return "距离超过读长，无法判断连锁";
    return "有reads支持";
}

std::string_view search_note(const ReportedMutation& m) {
    // Tested first because track_of_gene adds frameshifts with `searched` false as well, and they
    // would otherwise get the general note.
    if (m.out_of_frame) return "（移码，未参与组合拼接）";
    return m.searched ? "" : "（未参与组合拼接）";
}

bool read_length_too_short(const GeneTrack& track) {
    return track.linked_reads > 0 && track.read_length < 2 * static_cast<std::int64_t>(track.k);
}

std::vector<const ReportedMutation*> mutations_of(const GeneTrack& track,
                                                  const ReportedRecord& record) {
    std::vector<const ReportedMutation*> out;
    for (const std::string& key : record.mutation_keys) {
        const auto m = std::find_if(track.mutations.begin(), track.mutations.end(),
                                    [&](const ReportedMutation& x) { return x.key == key; });
        if (m != track.mutations.end()) out.push_back(&*m);
    }
    // sequence_of copies the CDS from left to right and depends on this order, which the record's
    // keys need not have.
    std::sort(out.begin(), out.end(), [](const ReportedMutation* a, const ReportedMutation* b) {
        return a->cds_begin < b->cds_begin;
    });
    return out;
}

// Needs track.cds. With CDS AAACCCGGG and TTT replacing 3-6, it copies AAA, adds TTT, moves `at`
// to 6 and copies GGG. An insertion has equal ends, so it adds its bases and skips none.
std::string sequence_of(const GeneTrack& track, const ReportedRecord& record) {
    std::string out;
    std::size_t at = 0;
    for (const ReportedMutation* m : mutations_of(track, record)) {
        if (m->cds_begin > at) out.append(track.cds, at, m->cds_begin - at);
        out += m->sequence;
        // max keeps `at` from moving back, which would copy reference bases a second time.
        at = std::max(at, m->cds_end);
    }
    if (at < track.cds.size()) out.append(track.cds, at);
    return out;
}

namespace {

// A CDS that is no whole number of codons has no protein to judge.
void note_internal_stops(GeneTrack& track, std::string_view cds, const GeneticCode& code) {
    if (cds.empty() || cds.size() % 3 != 0) return;
    track.internal_stops = internal_stops(translate_gene_to_amino_acid(cds, code));
    if (track.internal_stops == 0) return;
    // Other codes are tried only once the run's own code has shown internal stops, and that code
    // itself is passed over.
    for (const int id : kCodesReadingThroughTga) {
        const auto other = GeneticCode::of_id(id);
        if (other && *other != code &&
            internal_stops(translate_gene_to_amino_acid(cds, *other)) == 0)
            track.codes_without_internal_stops.push_back(id);
    }
}

}  // namespace

// The order of steps matters: slice_starts must be complete before add_mutation places a key, and
// the local `cds` must stay whole until the last mutation has been described.
GeneTrack track_of_gene(const GeneInPass& in_pass, std::size_t linked_reads,
                        const ChainSupport& support, const CoverageGrade& grade,
                        const Selection& selection) {
    const GeneSlices& gene = in_pass.gene;
    GeneTrack track;
    track.gene_id = gene.gene_id;
    track.file_name = std::string(in_pass.file_name);
    track.k = in_pass.k;
    track.pass = in_pass.pass;
    track.linked_reads = linked_reads;
    track.read_length = in_pass.read_length;
    track.lower_case_reference =
        std::any_of(gene.slices.begin(), gene.slices.end(),
                    [](const Slice& slice) { return has_lower_case_letters(slice.sequence); });
    std::string cds;
    for (const Slice& slice : gene.slices) {
        // Taken before the slice is appended: slices of 10, 10 and 5 bases start at 0, 10 and 20,
        // and the closing entry below is 25.
        track.slice_starts.push_back(cds.size());
        cds += slice.sequence;
    }
    track.slice_starts.push_back(cds.size());
    const int n = static_cast<int>(gene.slices.size());
    // Slices count from 1 here, as in the region keys; n slices give n read counts and n - 1 pair
    // counts, with pair_support[0] for slices 1 and 2.
    for (int i = 1; i <= n; ++i) {
        track.slice_reads.push_back(support.count(i, i, INT_MAX));
        if (i < n) track.pair_support.push_back(support.count(i, i + 1, INT_MAX));
    }
    track.assembled = grade.assembled(n);
    if (track.assembled) {
        track.grade = std::string(grade.label(n));
        track.level = grade.level;
    }
    track.pairs_confirmed = grade.pairs;
    note_internal_stops(track, cds, in_pass.genetic_code);
    const auto add_mutation = [&](const std::string& key, const std::string& sequence, int reads,
                                  bool searched, bool out_of_frame = false) {
        ReportedMutation mutation;
        mutation.key = key;
        mutation.sequence = sequence;
        mutation.searched = searched;
        mutation.out_of_frame = out_of_frame;
        // The span comes first, since the notation on the next line is worked out from it.
        std::tie(mutation.cds_begin, mutation.cds_end) = cds_span(track, key);
        mutation.notation = describe_change(
            cds, {mutation.cds_begin, mutation.cds_end, mutation.sequence}, in_pass.genetic_code);
        const auto [first, last] = reference_chain_of(key, n);
        mutation.evidence = {reads, n == 0 ? 0 : support.count(first, last, INT_MAX)};
        track.mutations.push_back(std::move(mutation));
    };
    for (const auto& [key, sequence] : selection.table) {
        // A selected mutation without a support entry is kept, with 0 reads.
        const auto found = selection.support.find(key);
        add_mutation(key, sequence, found == selection.support.end() ? 0 : found->second, true);
    }
    for (const CutMutation& cut : selection.cut)
        add_mutation(cut.key, cut.sequence, cut.reads, false);
    for (const OutOfFrameMutation& shift : selection.out_of_frame)
        add_mutation(shift.key, shift.sequence, shift.reads, false, true);
    // The move empties the local `cds`, which add_mutation reads by reference, so no mutation may
    // be added after this.
    if (!track.mutations.empty() || track.assembled) track.cds = std::move(cds);
    // Within the real and the other mutations the order of adding stays: table, cut, out of frame.
    // This must come before anything stores places in the vector, as `together` and carrying_reads
    // do.
    std::stable_partition(track.mutations.begin(), track.mutations.end(),
                          [](const ReportedMutation& m) { return is_real(m.evidence.verdict()); });
    return track;
}

}  // namespace genestitch
