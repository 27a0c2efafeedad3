/*
 * Turns placed reads into counts per gene position and a list of distinct changes per gene. Each
 * added read raises the depth and reference counts along its alignment, has its changes looked up
 * or registered by index, and leaves a summary, with its bases near the gene's ends where it
 * reaches them. Finishing sorts the summaries by gene and fragment, takes mates' double counts
 * back out and moves the pileups away, so reads must all be added before it. Looking up a gene's
 * reads relies on that sorted order.
 */
#include "sample/pileup.hpp"

#include <algorithm>
#include <span>
#include <tuple>

#include "base/hashing.hpp"
#include "method/parameters.hpp"
#include "sample/error_chance.hpp"

namespace genestitch {

namespace {

double mean_quality(const PlacedRead& read, std::uint32_t begin, std::uint32_t end) {
    // This value tells count_read to count the read but leave it out of the quality sum.
    if (read.qualities.empty()) return kUnknownQuality;
    // A deletion spans no read base: the base after it (or the last one) stands for it.
    if (begin == end) {
        begin =
            std::min<std::uint32_t>(begin, static_cast<std::uint32_t>(read.sequence.size()) - 1);
        end = begin + 1;
    }
    std::uint32_t sum = 0;
    for (std::uint32_t i = begin; i < end; ++i) sum += read.qualities[i];
    return static_cast<double>(sum) / (end - begin);
}

// Events come in alignment order, each with the read bases [read_begin, read_end) that show it,
// from which its quality is averaged. An N says nothing about the gene and gives no event.
void collect_events(const PlacedRead& read, std::string_view gene, std::vector<ReadEvent>& events) {
    events.clear();
    walk_alignment(
        read.start, read.cigar,
        [&](std::uint32_t r, std::uint32_t g) {
            if (read.sequence[r] != gene[g] && read.sequence[r] != 'N')
                events.push_back(
                    {{ChangeKind::substitution, g, g + 1, std::string(1, read.sequence[r])},
                     r,
                     r + 1});
        },
        [&](std::uint32_t r, std::uint32_t g, std::uint32_t n) {
            events.push_back(
                {{ChangeKind::insertion, g, g, std::string(read.sequence.substr(r, n))}, r, r + n});
        },
        [&](std::uint32_t r, std::uint32_t g, std::uint32_t n) {
            events.push_back({{ChangeKind::deletion, g, g + n, {}}, r, r});
        });
}

}  // namespace

void changes_of(const PlacedRead& read, std::string_view gene, std::vector<Change>& out,
                std::vector<double>& qualities, std::vector<ReadEvent>& events) {
    out.clear();
    qualities.clear();
    collect_events(read, gene, events);
    for (std::size_t i = 0; i < events.size();) {
        std::size_t last = i;
        // The distance is measured from the event before, not from the first, so a chain of close
        // events can grow longer than the gap itself.
        while (last + 1 < events.size() &&
               events[last + 1].change.start < events[last].change.end + kComplexChangeGap)
            ++last;
        // The single events are given out even when they form a complex change, so a read counts
        // for the parts as well as for the whole.
        for (std::size_t e = i; e <= last; ++e) {
            out.push_back(events[e].change);
            qualities.push_back(mean_quality(read, events[e].read_begin, events[e].read_end));
        }
        if (last > i) {
            const ReadEvent& a = events[i];
            const ReadEvent& b = events[last];
            // The bases between the events go in too, matching or not: substitutions at 10 and 12,
            // if joined, become gene bases [10, 13) with the read's three bases there.
            out.push_back(
                {ChangeKind::complex, a.change.start, b.change.end,
                 std::string(read.sequence.substr(a.read_begin, b.read_end - a.read_begin))});
            qualities.push_back(mean_quality(read, a.read_begin, b.read_end));
        }
        i = last + 1;
    }
}

PileupBuilder::PileupBuilder(std::vector<std::string_view> genes)
    : genes_(std::move(genes)), pileups_(genes_.size()), change_index_(genes_.size()) {
    for (std::size_t g = 0; g < genes_.size(); ++g) pileups_[g].positions.resize(genes_[g].size());
}

std::uint32_t PileupBuilder::change_id(std::uint32_t gene, const Change& change) {
    // The fields of fixed size come first and the bases last, so different changes cannot give the
    // same key.
    key_.clear();
    key_ += static_cast<char>(change.kind);
    key_.append(reinterpret_cast<const char*>(&change.start), sizeof change.start);
    key_.append(reinterpret_cast<const char*>(&change.end), sizeof change.end);
    key_ += change.bases;
    // Keyed by the change's hash, each kept once: a deep gene's sequencing errors are hundreds of
    // thousands of changes, and their texts are in `changes` already.
    auto& index = change_index_[gene];
    auto& changes = pileups_[gene].changes;
    const std::uint64_t hash = hashing::hash_text(key_);
    // Equal hashes only name candidates; the whole change is compared, so two changes with one
    // hash still get an id each.
    const auto [from, to] = index.equal_range(hash);
    for (auto at = from; at != to; ++at)
        if (changes[at->second].first == change) return at->second;
    // The id is the change's place in `changes`, which is only appended to, so ids already given
    // to reads stay right.
    const auto id = static_cast<std::uint32_t>(changes.size());
    index.emplace(hash, id);
    changes.push_back({change, {}});
    return id;
}

namespace {

void count_read(AlleleCounts& counts, bool reverse, double quality) {
    ++counts.reads;
    // Each read counts as a fragment of its own here; count_mates later takes one back where two
    // mates agree.
    ++counts.fragments;
    ++(reverse ? counts.reverse : counts.forward);
    if (quality == kUnknownQuality || is_counted_base(quality))
        ++(reverse ? counts.counted_reverse : counts.counted_forward);
    if (quality != kUnknownQuality) {
        // Means are rounded to the nearest whole quality before summing: 30.4 adds 30, 30.5 adds
        // 31.
        counts.quality_sum += static_cast<std::uint64_t>(quality + 0.5);
        ++counts.with_quality;
    }
}

}  // namespace

void PileupBuilder::add(const PlacedRead& read) {
    GenePileup& pileup = pileups_[read.gene];
    const std::string_view gene = genes_[read.gene];
    // A deletion spans its gene bases as a base does: it counts in their depth.
    const auto spans = [&](std::uint32_t g) -> PositionCounts& {
        PositionCounts& at = pileup.positions[g];
        ++at.depth;
        ++at.fragments;
        if (!read.reverse) ++at.forward;
        return at;
    };
    // The read bases aligned at the gene bases where its end views meet the aligned part.
    const auto gene_length = static_cast<std::uint32_t>(gene.size());
    const std::uint32_t span_end = read.start + gene_bases_spanned(read.cigar);
    // The last gene base of the start view that the read's span covers, and below it the first of
    // the end view. Were the view 20 bases on a gene of 100, a read over [5, 60) would give 19
    // here and one over [5, 12) would give 11; end_first would be 80, or 85 for a read starting
    // there.
    const std::uint32_t start_last = std::min(kEndViewBases, span_end) - 1;
    const std::uint32_t end_first =
        std::max(gene_length > kEndViewBases ? gene_length - kEndViewBases : 0, read.start);
    // These are set only by an aligned base, so a read that does not reach the view, or has a
    // deletion at that very gene base, keeps kNoEnds.
    std::uint32_t start_read_at = kNoEnds, end_read_at = kNoEnds;
    const std::uint32_t end = walk_alignment(
        read.start, read.cigar,
        [&](std::uint32_t r, std::uint32_t g) {
            // One past the base, as a length of the read's beginning; the one for the end is an
            // offset from which the rest of the read is taken.
            if (g == start_last) start_read_at = r + 1;
            if (g == end_first) end_read_at = r;
            PositionCounts& at = spans(g);
            at.qualities.count(read.quality_at(r));
            if (read.sequence[r] == gene[g])
                count_read(at.reference, read.reverse, read.quality_at(r));
        },
        [](std::uint32_t, std::uint32_t, std::uint32_t) {},
        [&](std::uint32_t, std::uint32_t g, std::uint32_t n) {
            for (std::uint32_t i = 0; i < n; ++i) spans(g + i);
        });
    changes_of(read, gene, read_changes_, read_change_qualities_, read_events_);
    // The ids of all reads share one list, and a summary holds only its first entry and count, so
    // sorting the summaries later leaves them valid.
    const auto first = static_cast<std::uint32_t>(change_ids_.size());
    for (std::size_t c = 0; c < read_changes_.size(); ++c) {
        const std::uint32_t id = change_id(read.gene, read_changes_[c]);
        count_read(pileup.changes[id].second, read.reverse, read_change_qualities_[c]);
        change_ids_.push_back(id);
    }
    reads_.push_back({read.fragment, read.gene, read.start, end, first,
                      static_cast<std::uint32_t>(change_ids_.size()) - first,
                      keep_ends(read, read.start < kEndViewBases ? start_read_at : kNoEnds,
                                end_read_at, std::min(kEndViewBases, gene_length), end_first)});
}

std::uint32_t PileupBuilder::keep_ends(const PlacedRead& read, std::uint32_t start_read_at,
                                       std::uint32_t end_read_at, std::uint32_t start_gene_at,
                                       std::uint32_t end_gene_at) {
    if (start_read_at == kNoEnds && end_read_at == kNoEnds) return kNoEnds;
    ReadEnds ends;
    const auto keep = [&](std::string_view bases) {
        // Offsets and not views are stored, because the shared string may move as it grows.
        const auto offset = static_cast<std::uint32_t>(end_bases_.size());
        end_bases_ += bases;
        return offset;
    };
    if (start_read_at != kNoEnds) {
        ends.start_offset = keep(read.sequence.substr(0, start_read_at));
        ends.start_length = start_read_at;
        ends.start_gene_at = start_gene_at;
    }
    if (end_read_at != kNoEnds) {
        ends.end_offset = keep(read.sequence.substr(end_read_at));
        ends.end_length = static_cast<std::uint32_t>(read.sequence.size()) - end_read_at;
        ends.end_gene_at = end_gene_at;
    }
    ends_.push_back(ends);
    return static_cast<std::uint32_t>(ends_.size() - 1);
}

// The views returned point into the shared string and hold only until it changes or forget_reads
// empties it.
PileupBuilder::EndBases PileupBuilder::end_bases(const ReadSummary& read, bool start) const {
    if (read.ends == kNoEnds) return {};
    const ReadEnds& ends = ends_[read.ends];
    const std::string_view all(end_bases_);
    if (start)
        return {all.substr(ends.start_offset, ends.start_length),
                std::min(ends.start_gene_at, read.end)};
    return {all.substr(ends.end_offset, ends.end_length), ends.end_gene_at};
}

// Two mates of one fragment on one gene: where both span a base, the fragment counts once, and
// so does an allele both show there.
void PileupBuilder::count_mates(const ReadSummary& a, const ReadSummary& b) {
    GenePileup& pileup = pileups_[a.gene];
    const std::uint32_t from = std::max(a.start, b.start), to = std::min(a.end, b.end);
    if (from >= to) return;
    // Marks the shared positions where either mate shows a change; there the reference did not get
    // a count from both, so its fragments are left alone.
    std::vector<bool> changed(to - from, false);
    for (const ReadSummary* mate : {&a, &b})
        for (std::uint32_t c = 0; c < mate->changes; ++c) {
            const Change& change = pileup.changes[change_ids_[mate->first_change + c]].first;
            // An insertion has equal start and end, so it is widened to mark the base it stands
            // before.
            const std::uint32_t end = std::max(change.end, change.start + 1);
            for (std::uint32_t p = std::max(change.start, from); p < std::min(end, to); ++p)
                changed[p - from] = true;
        }
    // Mates over [0, 100) and [60, 150) were both counted at 60 to 99, so one fragment is taken
    // back at each of these positions.
    for (std::uint32_t p = from; p < to; ++p) {
        --pileup.positions[p].fragments;
        if (!changed[p - from]) --pileup.positions[p].reference.fragments;
    }
    const auto a_ids = std::span(change_ids_).subspan(a.first_change, a.changes);
    const auto b_ids = std::span(change_ids_).subspan(b.first_change, b.changes);
    for (const std::uint32_t id : a_ids)
        if (std::find(b_ids.begin(), b_ids.end(), id) != b_ids.end())
            --pileup.changes[id].second.fragments;
}

std::vector<GenePileup> PileupBuilder::finish() {
    // Puts the mates of a fragment next to each other for the loop below and keeps each gene's
    // reads together for reads_of.
    std::sort(reads_.begin(), reads_.end(), [](const ReadSummary& x, const ReadSummary& y) {
        return std::tie(x.gene, x.fragment) < std::tie(y.gene, y.fragment);
    });
    for (std::size_t i = 0; i + 1 < reads_.size(); ++i)
        if (reads_[i].gene == reads_[i + 1].gene && reads_[i].fragment == reads_[i + 1].fragment) {
            count_mates(reads_[i], reads_[i + 1]);
            // Steps over the second mate, so that a pair is corrected once.
            ++i;
        }
    change_index_.clear();
    // Kept for the phasing, by then beside the second pass's reads: without their growth's spare.
    reads_.shrink_to_fit();
    change_ids_.shrink_to_fit();
    ends_.shrink_to_fit();
    end_bases_.shrink_to_fit();
    return std::move(pileups_);
}

void PileupBuilder::forget_reads() {
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    std::vector<ReadSummary>().swap(reads_);
    std::vector<std::uint32_t>().swap(change_ids_);
    std::vector<ReadEnds>().swap(ends_);
    std::string().swap(end_bases_);
}

std::span<const PileupBuilder::ReadSummary> PileupBuilder::reads_of(std::uint32_t gene) const {
    const auto by_gene = [](const ReadSummary& r, std::uint32_t g) { return r.gene < g; };
    // For a gene without reads this lands on the next gene's first read or the end, and the span
    // comes out empty.
    const auto from = std::lower_bound(reads_.begin(), reads_.end(), gene, by_gene);
    auto to = from;
    while (to != reads_.end() && to->gene == gene) ++to;
    return {from, to};
}

}  // namespace genestitch
