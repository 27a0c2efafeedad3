/*
 * Finds which genes' slices a read holds and hands each gene's hit to a receiver, HitReads or
 * FoundHits. A read passes the filter first, then the index looks up occurrences at the places the
 * filter left, these are grouped by gene, and each group is marked and added. The const search
 * methods keep their working state in a SearchScratch, so several threads can share one collector
 * with a scratch each; the non-const entry points use own_. Within one read the forward strand
 * must be searched before the other, because the reverse-only count relies on the genes it noted.
 */
#include "reads/hit_collector.hpp"

#include <algorithm>
#include <bit>
#include <cassert>

#include "method/parameters.hpp"
#include "reads/block_search.hpp"
#include "reads/evidence_reads.hpp"
#include "reads/found_hits.hpp"
#include "reads/strand.hpp"
#include "reference/notation.hpp"
#include "text/utf8.hpp"

namespace genestitch {

namespace {

// Groups occurrences by gene, keeping position order within a gene. Reads hold few occurrences,
// so insertion sort, which needs no buffer, beats std::stable_sort up to a few dozen.
void group_by_gene_stably(std::vector<Occurrence>& occurrences) {
    // Compares genes alone, so that occurrences of one gene count as equal and a stable sort keeps
    // their positions in order.
    auto by_gene = [](const Occurrence& a, const Occurrence& b) { return a.gene < b.gene; };
    if (occurrences.size() > 48) {
        std::stable_sort(occurrences.begin(), occurrences.end(), by_gene);
        return;
    }
    for (std::size_t i = 1; i < occurrences.size(); ++i) {
        const Occurrence moving = occurrences[i];
        std::size_t j = i;
        // Shifts only past strictly greater genes; stopping at an equal one is what keeps this
        // sort stable.
        for (; j > 0 && by_gene(moving, occurrences[j - 1]); --j)
            occurrences[j] = occurrences[j - 1];
        occurrences[j] = moving;
    }
}

}  // namespace

// The filter covers the reverse strand when this search needs it or when the caller asks for it;
// filter_holds_both_ must repeat that condition, as turned_away is derived from it. own_ comes
// from scratch(), which reads table_, so table_ has to be initialised before it.
HitCollector::HitCollector(const SliceTable& table, bool keep_marked_text, Strands strands,
                           FilterStrands filter_strands)
    : table_(table),
      filter_(table, /*with_reverse_strand=*/strands == Strands::both ||
                         filter_strands == FilterStrands::both),
      index_(table),
      keep_marked_text_(keep_marked_text),
      strands_(strands),
      filter_holds_both_(strands == Strands::both || filter_strands == FilterStrands::both),
      own_(scratch()) {}

// Only the starts the offsets of each sampled stretch give; the starts one sample gives lie in
// the step before it, so they come in position order.
void HitCollector::find_at_sampled_offsets(std::string_view sequence, std::uint64_t sampled,
                                           std::vector<Occurrence>& out) const {
    const std::size_t step = filter_.step();
    // Needs a read of at least index_.width() bytes, or the unsigned subtraction wraps.
    const std::size_t last_start = sequence.size() - index_.width();
    // Bit s stands for the sample at s * step; clearing the lowest set bit each round visits the
    // samples from left to right.
    for (std::uint64_t rest = sampled; rest != 0; rest &= rest - 1) {
        const auto sample = static_cast<std::size_t>(std::countr_zero(rest));
        const std::size_t at = sample * step;
        // Offsets beyond the read's start, or starts too late for a slice, are dropped; the
        // largest offset first gives the earliest start.
        std::uint32_t offsets = filter_.start_offsets(sequence, sample);
        // `at` is a multiple of step, so this concerns sample 0 alone, where the mask (2 << 0) - 1
        // = 1 leaves only offset 0.
        if (at < step - 1) offsets &= (2u << at) - 1;
        // A start at - o must not pass last_start, so o has to be at least at - last_start. With
        // at = 24 and last_start = 22 the mask clears offsets 0 and 1.
        if (at > last_start) offsets &= ~((1u << (at - last_start)) - 1);
        while (offsets != 0) {
            // The highest set bit. Offsets 3 and 1 at position 16 give the starts 13 and then 15.
            const int o = 31 - std::countl_zero(offsets);
            offsets &= ~(1u << o);
            index_.find_at(sequence, at - static_cast<std::size_t>(o), out);
        }
    }
}

// Replaces what `out` held with the occurrences grouped by gene, and leaves it empty when it
// returns false. A `sampled` with all 64 bits set has every start looked up instead of the sampled
// stretches.
bool HitCollector::find_occurrences(std::string_view sequence, std::uint64_t sampled,
                                    std::vector<Occurrence>& out) const {
    out.clear();
    if (sampled == ~std::uint64_t{0})
        index_.find_all(sequence, out);
    else
        find_at_sampled_offsets(sequence, sampled, out);
    if (out.empty()) return false;
    group_by_gene_stably(out);
    return true;
}

// Repeats the marking of one gene on a strand already known to hold one of its slices, which the
// assert checks. `strand` is the text as it was searched, so for a hit on the other strand it is
// the reverse complement. Grouping puts the gene's occurrences side by side, so two searches bound
// them.
void HitCollector::mark_again(std::string_view strand, std::uint32_t gene, RemarkScratch& scratch,
                              std::string& out) const {
    find_occurrences(strand, filter_.sampled_hits(strand), scratch.occurrences);
    auto& found = scratch.occurrences;
    const auto first = std::find_if(found.begin(), found.end(),
                                    [&](const Occurrence& o) { return o.gene == gene; });
    const auto last =
        std::find_if(first, found.end(), [&](const Occurrence& o) { return o.gene != gene; });
    assert(first != last);
    choose_occurrences(strand, table_.genes[gene], std::span(first, last), scratch.marking);
    write_marked(strand, table_.genes[gene], scratch.marking, out);
}

SearchScratch HitCollector::scratch() const {
    SearchScratch scratch;
    // One counter per gene of the table, since count_reverse_only indexes it by gene without
    // growing it.
    scratch.reverse_only.assign(table_.genes.size(), 0);
    return scratch;
}

// Works in own_, so two threads must not call this on the same collector; the overload taking a
// scratch is the one to share.
void HitCollector::search_read(std::string_view header, std::string_view sequence, HitReads& hits,
                               ReadTexts texts) {
    search_read(header, sequence, hits, texts, own_);
}

void HitCollector::search_sampled_read(std::string_view header, std::string_view sequence,
                                       HitReads& hits, ReadTexts texts) {
    search(header, sequence, /*sampled=*/true, hits, texts, own_);
}

template <typename Hits>
void HitCollector::search_read(std::string_view header, std::string_view sequence, Hits& hits,
                               ReadTexts texts, SearchScratch& scratch) const {
    const std::uint64_t sampled = filter_.sampled_hits(sequence);
    // Cleared for each read even if the filter turns it away: a count of the other strand may
    // follow and must not see the genes of the read before.
    scratch.forward_genes.clear();
    scratch.turned_away = false;
    if (sampled != 0) {
        // Announces the read before anything is found; a receiver takes it as a hit only once
        // add() is called.
        hits.begin_read(header, sequence, texts);
        if (find_occurrences(sequence, sampled, scratch.occurrences))
            mark_strand(sequence, hits, scratch);
        // With both strands the filter holds the other strand's stretches too.
        if (strands_ == Strands::both && filter_.reverse_strand_may_hold_slice(sequence, sampled))
            search_other_strand(header, sequence, hits, scratch);
    } else if (filter_holds_both_ && holds_u(sequence)) {
        // The filter knows the other strand's stretches with T, never with U.
        if (strands_ == Strands::both) search_other_strand(header, sequence, hits, scratch);
    } else {
        // Set only when the filter covers both strands and the read has no U, so that it rules out
        // a slice on either strand. collect() passes it on as `no_slice`, which spares the
        // evidence a search of its own.
        scratch.turned_away = filter_holds_both_;
    }
}

template <typename Hits>
void HitCollector::search(std::string_view header, std::string_view sequence, bool sampled,
                          Hits& hits, ReadTexts texts, SearchScratch& scratch) const {
    search_read(header, sequence, hits, texts, scratch);
    // Of the sample, a forward search counts what the other strand would link.
    if (sampled && strands_ == Strands::forward)
        search_other_strand(header, sequence, hits, scratch);
}

// Follows search()'s tests without marking anything.
bool HitCollector::holds_slice(std::string_view sequence, bool sampled_read,
                               SearchScratch& scratch) const {
    // Has to stay in step with search(): where that would add a hit or count a reverse-only read
    // and this said no, the next pass would lose the read. It overwrites the occurrences and the
    // reversed text in the scratch, but not forward_genes or turned_away.
    const std::uint64_t sampled = filter_.sampled_hits(sequence);
    if (sampled != 0) {
        if (find_occurrences(sequence, sampled, scratch.occurrences)) return true;
        if (strands_ == Strands::both && filter_.reverse_strand_may_hold_slice(sequence, sampled))
            return other_strand_holds_slice(sequence, scratch);
    } else if (strands_ == Strands::both && holds_u(sequence)) {
        return other_strand_holds_slice(sequence, scratch);
    }
    return strands_ == Strands::forward && sampled_read &&
           other_strand_holds_slice(sequence, scratch);
}

bool HitCollector::other_strand_holds_slice(std::string_view sequence,
                                            SearchScratch& scratch) const {
    // The reversed text goes through the filter as a read of its own, since sample positions
    // counted from the other end fall elsewhere.
    reverse_complement(sequence, scratch.reversed);
    const std::uint64_t sampled = filter_.sampled_hits(scratch.reversed);
    return sampled != 0 && find_occurrences(scratch.reversed, sampled, scratch.occurrences);
}

template <typename Hits>
void HitCollector::search_other_strand(std::string_view header, std::string_view sequence,
                                       Hits& hits, SearchScratch& scratch) const {
    std::string& reversed = scratch.reversed;
    reverse_complement(sequence, reversed);
    const std::uint64_t sampled = filter_.sampled_hits(reversed);
    if (sampled == 0 || !find_occurrences(reversed, sampled, scratch.occurrences)) return;
    // A forward search only counts here and gives the receiver nothing.
    if (strands_ == Strands::forward) return count_reverse_only(reversed, scratch);
    // Header and sequence both lie in the scratch and are overwritten by a later read, so a
    // receiver must copy what it keeps.
    scratch.reversed_header.assign(header).append(kReverseStrandSuffix);
    hits.begin_other_strand(scratch.reversed_header, reversed);
    mark_strand(reversed, hits, scratch);
}

// Marks one strand for each gene whose slices it holds (scratch.occurrences, grouped by gene).
template <typename Hits>
void HitCollector::mark_strand(std::string_view sequence, Hits& hits,
                               SearchScratch& scratch) const {
    // Brackets among the read's own letters count as well; almost no read has any, and a read of
    // ASCII letters none.
    const bool ascii = utf8::is_ascii(sequence);
    // Counted in characters, not bytes: nine ASCII letters and one three-byte character make 12
    // bytes but a length of 10.
    const auto length =
        static_cast<std::uint32_t>(ascii ? sequence.size() : utf8::length(sequence));
    const bool own_brackets = !ascii && count_open_brackets(sequence) > 0;
    std::vector<Occurrence>& found = scratch.occurrences;
    // Each round takes one gene's run [i, j). Genes 2, 2, 5 give the runs [0, 2) and [2, 3), hence
    // two adds.
    for (std::size_t i = 0; i < found.size();) {
        std::size_t j = i;
        while (j < found.size() && found[j].gene == found[i].gene) ++j;
        const std::uint32_t gene = found[i].gene;
        // Noted even if the gene has a single slice here, which is enough to keep it out of the
        // reverse-only count.
        scratch.forward_genes.push_back(gene);
        choose_occurrences(sequence, table_.genes[gene], std::span(found.data() + i, j - i),
                           scratch.marking);
        // Linked means two or more chosen occurrences. For a read with brackets of its own the
        // marked text decides instead: one of its own and one from the marking make 2, so it is
        // linked.
        bool linked = scratch.marking.taken.size() > 1;
        if (own_brackets) {
            write_marked(sequence, table_.genes[gene], scratch.marking, scratch.marked);
            linked = count_open_brackets(scratch.marked) > 1;
        } else if (keep_marked_text_ && linked) {
            write_marked(sequence, table_.genes[gene], scratch.marking, scratch.marked);
        }
        // For an unlinked read without brackets of its own, scratch.marked may still hold an
        // earlier text, so a receiver may use the marked form only when `linked` is true, as
        // FoundHits does.
        hits.add(gene, length,
                 keep_marked_text_ ? std::string_view(scratch.marked) : std::string_view{}, linked);
        i = j;
    }
}

// What the search of both strands would have found and this one does not: a read linked to a
// gene as its reverse complement, holding none of the gene's slices as it is.
void HitCollector::count_reverse_only(std::string_view reversed, SearchScratch& scratch) const {
    // The occurrences must be those of `reversed`, as search_other_strand leaves them.
    const std::vector<Occurrence>& found = scratch.occurrences;
    for (std::size_t i = 0; i < found.size();) {
        std::size_t j = i;
        while (j < found.size() && found[j].gene == found[i].gene) ++j;
        const std::uint32_t gene = found[i].gene;
        if (std::find(scratch.forward_genes.begin(), scratch.forward_genes.end(), gene) ==
            scratch.forward_genes.end()) {
            choose_occurrences(reversed, table_.genes[gene],
                               std::span(scratch.occurrences.data() + i, j - i), scratch.marking);
            // At most one per gene and read, however many slices were chosen; a lone slice links
            // nothing and is not counted.
            if (scratch.marking.taken.size() > 1) ++scratch.reverse_only[gene];
        }
        i = j;
    }
}

void HitCollector::search_with_next_pass(const ReadRecord& read, HitReads& hits,
                                         NextPassSearch* ahead) {
    if (!ahead) return search(read.header, read.sequence, read.sampled, hits, {}, own_);
    // Its texts stored once for both passes: a hit of this pass is kept at its first add,
    // whether the next pass's slices hit it or not (they nearly always do, and asking costs
    // a search); of the other reads those the next pass may hit.
    const std::size_t kept = ahead->kept.size();
    search(read.header, read.sequence, read.sampled, hits,
           {.keep_in = &ahead->kept, .sampled = read.sampled}, own_);
    // An unchanged size means that this pass's search stored nothing, so the read is kept only if
    // the next pass may hit it. A read already stored is not stored twice.
    if (ahead->kept.size() == kept && ahead->next.holds_slice(read.sequence, read.sampled))
        ahead->kept.keep(read.header, read.sequence, read.sampled);
}

// Goes through all the lines and replaces the counts of any earlier collection. With more than one
// thread the block search does the work and its totals are copied back, so the accessors answer
// alike either way.
LineReader::Result HitCollector::collect(LineReader& lines, HitReads& hits, Session* progress_to,
                                         NextPassSearch* ahead, EvidenceReads* evidence,
                                         MatchingThreads threads) {
    if (threads.count > 1) {
        BlockSearchEnd end =
            search_in_blocks(*this, lines, hits, progress_to, ahead, evidence, threads.count);
        reads_seen_ = end.reads;
        record_faults_ = end.faults;
        own_.reverse_only = std::move(end.reverse_only);
        return end.ended;
    }
    std::fill(own_.reverse_only.begin(), own_.reverse_only.end(), 0);
    ReadRecords records(lines, progress_to);
    const auto take_quality = [&](std::string_view quality) {
        if (evidence) evidence->quality(quality);
    };
    const LineReader::Result ended = records.for_each(
        [&](const ReadRecord& read) {
            // Growth of `hits` across the search is how the evidence learns that this read was a
            // hit and need not be searched again.
            const std::size_t hits_before = hits.size();
            search_with_next_pass(read, hits, ahead);
            if (evidence)
                evidence->consider(read.header, read.sequence, hits.size() > hits_before,
                                   own_.turned_away);
        },
        take_quality);

    // Hands on the last, partly filled batch, whatever way the reading ended.
    if (evidence) evidence->finish();
    reads_seen_ = records.reads();
    record_faults_ = records.faults();
    return ended;
}

// Repeats the search on stored reads. Each carries the `sampled` flag it was kept with, so
// reverse-only reads are counted from the same sample. The reads seen are those of the whole file,
// and the faults are emptied, as no records are parsed here.
void HitCollector::collect_kept(const KeptReads& kept, HitReads& hits, Session* progress_to) {
    std::fill(own_.reverse_only.begin(), own_.reverse_only.end(), 0);
    const std::size_t count = kept.size();
    kept.for_each([&](const KeptRead& read, std::size_t i) {
        // Reports every 65,536 reads, estimating the place in the file from the share of kept
        // reads done: read 65,536 of 262,144 shows a quarter of the file's size and reads. The
        // division is reached only when there is a read, so `count` is not zero there.
        if (progress_to && i % (1 << 16) == 0)
            progress_to->progress({kept.name(), kept.file_size() * i / count, kept.file_size(),
                                   kept.reads_of_file() * i / count, false});
        search(read.header, read.sequence, read.sampled, hits, {.stored = true}, own_);
    });
    reads_seen_ = kept.reads_of_file();
    record_faults_ = {};
}

// The template bodies are in this source file, so each receiver type used from elsewhere needs its
// instantiation here; a new one fails to link without it.
template void HitCollector::search(std::string_view, std::string_view, bool, HitReads&, ReadTexts,
                                   SearchScratch&) const;
template void HitCollector::search(std::string_view, std::string_view, bool, FoundHits&, ReadTexts,
                                   SearchScratch&) const;

}  // namespace genestitch
