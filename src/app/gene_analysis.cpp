/*
 * Takes one gene's linked reads through the whole analysis, with analyse_gene setting the order.
 * The reads are marked against the gene's slices once, and the coverage grade, the choice of
 * mutations and the search for mutants all work from those marked texts. Place i means the same
 * read in the linked list, the marked views, the working copy and the carried mutations, so none
 * of them may be reordered or filtered alone. Records gather in the gene's own table and leave it
 * at checkpoints, while the returned track collects the evidence about them.
 */
#include "app/gene_analysis.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "assembly/chain_support.hpp"
#include "assembly/combination_search.hpp"
#include "assembly/mutation_links.hpp"
#include "assembly/reference_assembly.hpp"
#include "base/text_arena.hpp"
#include "mutations/candidates.hpp"
#include "mutations/read_classes.hpp"
#include "mutations/selection.hpp"

namespace genestitch {

namespace {

// The gene's linked reads marked, in the order of in_file.linked; held for the gene's analysis
// only.
struct MarkedReads {
    // The views point into this arena, so they can be used only while it lives.
    Arena texts;
    std::vector<std::string_view> views;
};

// A gene's linked reads lie scattered among the file's hit reads, each entry and text a cache
// miss: those a few places ahead are fetched while one is worked on. Inlined by force: a
// function of prefetches alone counts as free of effects, and its calls are dropped.
constexpr std::size_t kFetchAhead = 8;
[[gnu::always_inline]] inline void fetch_ahead(const GeneInFile& in_file, std::size_t i) {
    if (i + kFetchAhead < in_file.linked.size())
        __builtin_prefetch(&in_file.file.hits[in_file.linked[i + kFetchAhead]]);
    // An entry has to be at hand before its text's address can be read from it, so texts are
    // fetched at half the distance. At i = 0 the entry of place 8 is asked for, and at i = 4 its
    // text; near the end of the list both checks simply skip.
    if (i + kFetchAhead / 2 < in_file.linked.size())
        __builtin_prefetch(in_file.file.hits[in_file.linked[i + kFetchAhead / 2]].sequence.data());
}

// The scratch and the text buffer are reused from read to read to spare allocations. As the buffer
// is overwritten each round, a view must refer to the arena's copy and not to the buffer.
MarkedReads mark_linked_reads(const GeneInFile& in_file) {
    MarkedReads marked;
    marked.views.reserve(in_file.linked.size());
    RemarkScratch scratch;
    std::string text;
    for (std::size_t i = 0; i < in_file.linked.size(); ++i) {
        fetch_ahead(in_file, i);
        in_file.collector.mark_again(in_file.file.hits[in_file.linked[i]].sequence, in_file.gene,
                                     scratch, text);
        marked.views.push_back(marked.texts.store(text));
    }
    return marked;
}

// The grade comes from the support of the slice chain; the callback only tells the user the level
// reached, with any level other than good or excellent worded as ordinary.
CoverageGrade grade_reference(Session& session, const GeneInFile& in_file,
                              const ChainSupport& support) {
    const GeneSlices& gene = in_file.slices();
    return grade_coverage(support, static_cast<int>(gene.slices.size()), in_file.table.k,
                          in_file.read_length, [&](CoverageLevel m) {
                              const char* level = m == CoverageLevel::good ? "参考基因覆盖度程度好"
                                                  : m == CoverageLevel::excellent
                                                      ? "参考基因覆盖度程度极佳"
                                                      : "参考基因覆盖度程度一般";
                              session.say(gene.gene_id + level);
                          });
}

// The records since the last checkpoint go on: copied while the gene goes on, moved at its
// end.
void checkpoint(GeneRecords& records, bool gene_done) {
    // Sent counts the records already handed over, so with 1 sent and 3 recorded the last two go
    // on. With nothing new the callback isn't called at all.
    const std::size_t recorded = records.own.nucleotides().size();
    if (recorded == records.sent) return;
    records.checkpoint(gene_done ? records.own.split_off(records.sent)
                                 : records.own.since(records.sent));
    records.sent = recorded;
}

// The unmutated sequence is the gene's slices joined in order, and its record carries an empty
// mutation list. It is checkpointed at once, so that it goes on before the mutant search begins.
void record_reference(Session& session, const GeneInFile& in_file, const CoverageGrade& grade,
                      GeneRecords& records, int& record_number) {
    const GeneSlices& gene = in_file.slices();
    std::string sequence;
    for (const Slice& slice : gene.slices) sequence += slice.sequence;
    records.printer.record(session, records.own,
                           {gene.gene_id,
                            in_file.file.name,
                            in_file.pass,
                            RecordKind::unmutated,
                            grade.label(static_cast<int>(gene.slices.size())),
                            0,
                            std::move(sequence),
                            {},
                            in_file.genetic_code},
                           record_number);
    checkpoint(records, false);
}

// Reads are first sorted into classes, and each candidate list is drawn from its own class. The
// gapped reads serve twice, for the middle candidates and for the frame-shifted ones, which are
// then joined with those found at the left and right; the lists must therefore outlive the
// selection.
Selection select_gene_mutations(Session& session, const GeneInFile& in_file,
                                const std::vector<std::string_view>& marked) {
    const GeneSlices& gene = in_file.slices();
    const int k = in_file.table.k;
    const ReadClasses classes = classify_reads(marked, gene, k);
    CandidateLists lists;
    lists.left = left_candidates(marked, classes.left_open, gene, k);
    lists.right = right_candidates(marked, classes.right_open, gene, k);
    lists.middle = middle_candidates(marked, classes.gapped, gene, k);
    Selection selection = select_mutations(session, gene.gene_id, lists);
    std::vector<std::string> shifted = out_of_frame_candidates(marked, classes.gapped, gene, k);
    for (const SideCandidates* side : {&lists.left, &lists.right})
        shifted.insert(shifted.end(), side->out_of_frame.begin(), side->out_of_frame.end());
    selection.out_of_frame = out_of_frame_mutations(shifted);
    return selection;
}

// The re-markable copy of a gene's linked reads, made only when there is something to try.
WorkingCopy working_copy_of(const GeneInFile& in_file,
                            const std::vector<std::string_view>& marked) {
    WorkingCopy copy;
    copy.reads.reserve(in_file.linked.size());
    for (std::size_t i = 0; i < in_file.linked.size(); ++i) {
        fetch_ahead(in_file, i);
        const HitRead& hit = in_file.file.hits[in_file.linked[i]];
        // The last argument tells whether the stored sequence is as long as the hit's recorded
        // length.
        copy.reads.push_back(marked_read_of(hit.sequence, marked[i], in_file.slices(),
                                            hit.length == hit.sequence.size()));
    }
    return copy;
}

// Which mutations each linked read carries once the search has marked them all.
struct SearchedMutations {
    std::vector<std::string> keys;
    CarriedMutations carried;  // per linked read, places in keys
};

// Every supported mutant recorded.
SearchedMutations search_mutants(Session& session, const GeneInFile& in_file,
                                 const std::vector<std::string_view>& marked,
                                 MutationTable selected, GeneRecords& records, int& record_number) {
    if (selected.empty()) return {};
    // The keys are taken here because the table is moved into the search below.
    SearchedMutations out{selected.keys(), {}};
    WorkingCopy copy = working_copy_of(in_file, marked);
    run_combination_search(session, std::move(selected), copy, in_file.in_pass(),
                           {records.own, records.printer, record_number});
    // Read only after the search, which leaves its marks in the copy; the places it gives refer to
    // the keys saved above.
    out.carried = carried_mutations(copy, out.keys);
    return out;
}

// Starts at the first record of this gene and pairs each name with the facts at the same place. A
// record without mutation keys is the unmutated one and gets an empty support text. Names are
// copied, so the track doesn't depend on the table they came from.
void add_records_since(GeneTrack& track, const ResultTable& results, std::size_t first,
                       const MutationLinks& links) {
    const MutationIndex by_key = index_by_key(track);
    for (std::size_t r = first; r < results.nucleotides().size(); ++r) {
        const RecordFacts& facts = results.facts()[r];
        const bool mutant = !facts.mutation_keys.empty();
        track.records.push_back(
            {std::string(results.nucleotides()[r].name), facts.grade, mutant, facts.reliable,
             facts.mutation_keys,
             mutant ? record_support(track, by_key, facts.mutation_keys, links) : std::string()});
    }
}

}  // namespace

GeneTrack analyse_gene(Session& session, const GeneInFile& in_file, GeneRecords& records) {
    const GeneSlices& gene = in_file.slices();
    // Taken before anything is recorded, so that the reference's record is added to the track
    // along with the mutants.
    const std::size_t records_before = records.own.nucleotides().size();
    int record_number = 1;  // of the gene's next record
    const MarkedReads marked_reads = mark_linked_reads(in_file);
    const std::vector<std::string_view>& marked = marked_reads.views;

    const ChainSupport support = slice_chain_support(gene, marked);
    const CoverageGrade grade = grade_reference(session, in_file, support);
    // A gene that isn't assembled gets no unmutated record, but its mutations are still selected
    // and searched.
    if (grade.assembled(static_cast<int>(gene.slices.size())))
        record_reference(session, in_file, grade, records, record_number);

    Selection selection = select_gene_mutations(session, in_file, marked);
    // The track must be built before the selection's table is moved into the search.
    GeneTrack track =
        track_of_gene(in_file.in_pass(), in_file.linked.size(), support, grade, selection);
    // The list may be shorter than the gene table; a gene beyond its end keeps the track's
    // default.
    if (in_file.gene < in_file.file.reverse_only.size())
        track.reverse_only_sampled = in_file.file.reverse_only[in_file.gene];
    const SearchedMutations searched = search_mutants(
        session, in_file, marked, std::move(selection.table), records, record_number);
    const MutationLinks links(searched.carried, searched.keys);
    add_records_since(track, records.own, records_before, links);
    add_links(track, links);
    if (in_file.keep_fragments)
        add_carrying_reads(track, searched.carried, searched.keys, [&](std::size_t read) {
            // The place among the linked reads is turned into a place in the file's hits to reach
            // the header.
            return in_file.file.hits[in_file.linked[read]].header;
        });
    // Must stay last: it splits the remaining records off the gene's table, which
    // add_records_since has to read first.
    checkpoint(records, true);
    return track;
}

}  // namespace genestitch
