#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "io/line_reader.hpp"
#include "reads/hit_reads.hpp"
#include "reads/kept_reads.hpp"
#include "reads/marking.hpp"
#include "reads/read_records.hpp"
#include "reads/sampled_filter.hpp"
#include "reads/slice_index.hpp"
#include "reference/slices.hpp"
#include "session/session.hpp"

namespace genestitch {

// Which strands of a read are searched for slices.
enum class Strands {
    forward,  // the read as it is; of a sample of reads the other strand is counted
    both,     // also the read's reverse complement, as a read of its own
};

// Which strands' stretches the sampled filter holds: those searched, or both with a forward
// search too, so that a read it turns away is known to hold no slice on either strand
// (SearchScratch::turned_away) and the search of both strands beside it (the evidence's) need not
// filter that read again. Either gives the same hits.
enum class FilterStrands { searched, both };

class HitCollector;
class EvidenceReads;

// The next pass's collector, searching each read of this pass's reading, and where the reads it
// would take are kept.
struct NextPassSearch {
    HitCollector& next;
    KeptReads& kept;
};

// What marking a stored read again for one gene needs of its own, one per thread.
struct RemarkScratch {
    std::vector<Occurrence> occurrences;
    MarkingScratch marking;
};

// What searching reads needs of its own, one per thread searching with one collector; it keeps
// its buffers from read to read, so that a warm search allocates nothing.
struct SearchScratch {
    std::vector<Occurrence> occurrences;
    MarkingScratch marking;
    std::string marked;
    std::string reversed;                      // the read's other strand
    std::string reversed_header;               // its header, with the suffix
    std::vector<std::uint32_t> forward_genes;  // of the read at hand
    // Per gene, of the sampled reads searched with this scratch (see reverse_only_reads()).
    std::vector<std::uint32_t> reverse_only;
    // The last read searched holds no slice on either strand: a filter holding both turned it away.
    bool turned_away = false;
};

// How many threads match a file's reads: 1 on the reading thread itself, as the run without
// options does; more search blocks of reads on threads of their own (reads/block_search.hpp).
struct MatchingThreads {
    unsigned count = 1;
};

// Finds and marks the hit reads of clean-data text for one pass's slice table.
class HitCollector {
  public:
    // Without `keep_marked_text` only whether a read is linked is kept, not its marked form.
    HitCollector(const SliceTable& table, bool keep_marked_text = true,
                 Strands strands = Strands::forward,
                 FilterStrands filter_strands = FilterStrands::searched);

    // Searches every read of the lines (read_records.hpp: the FASTQ-like reading, progress to
    // `progress_to`); returns how the lines ended. With `ahead`, every read the next pass's
    // collector would take is kept for it as well.
    // With `evidence`, every read holding a slice on either strand is kept there too.
    // With more than one `threads`, blocks of reads are searched side by side and what each found
    // is given to `hits`, `ahead` and `evidence` in file order: the same as one thread gives.
    LineReader::Result collect(LineReader& lines, HitReads& hits, Session* progress_to = nullptr,
                               NextPassSearch* ahead = nullptr, EvidenceReads* evidence = nullptr,
                               MatchingThreads threads = {});
    // What `collect` gives for the file whose reads an earlier pass kept, from those reads alone.
    void collect_kept(const KeptReads& kept, HitReads& hits, Session* progress_to = nullptr);

    // The reads the last `collect` went through.
    std::uint64_t reads_seen() const { return reads_seen_; }
    // What the last `collect` saw of its records' '+' and quality lines; nothing for kept reads,
    // which keep no such line.
    const RecordFaults& record_faults() const { return record_faults_; }
    // Per gene, of every kReverseStrandSampling-th read of the last `collect` (the 16th, the 32nd,
    // ...), those that would be linked reads of the gene as their reverse complement but hold none
    // of its slices as they are; counted with Strands::forward.
    const std::vector<std::uint32_t>& reverse_only_reads() const { return own_.reverse_only; }

    // Tests and marks one read; exposed for tests and benchmarks. `texts`: where the read's
    // texts go if it hits (those of its other strand go into the hit reads' arena).
    void search_read(std::string_view header, std::string_view sequence, HitReads& hits,
                     ReadTexts texts = {});
    // The same for a read of the sample whose other strand is counted.
    void search_sampled_read(std::string_view header, std::string_view sequence, HitReads& hits,
                             ReadTexts texts = {});
    // Whether taking the read would find a slice on a strand this collector searches or counts
    // (`sampled`: one of the sample whose other strand is counted), so that skipping it would
    // change nothing.
    bool holds_slice(std::string_view sequence, bool sampled) {
        return holds_slice(sequence, sampled, own_);
    }
    // The same with a scratch of the calling thread's: the collector itself is only read.
    bool holds_slice(std::string_view sequence, bool sampled, SearchScratch& scratch) const;

    // search() on a thread of its own: what it finds goes to `hits` (HitReads, or FoundHits of
    // a block), with the scratch of the calling thread. The collector itself is only read.
    template <typename Hits>
    void search(std::string_view header, std::string_view sequence, bool sampled, Hits& hits,
                ReadTexts texts, SearchScratch& scratch) const;
    // A scratch for this collector's search, its counts zero.
    SearchScratch scratch() const;

    // The marked form reading `strand` (a hit read's stored sequence) gives it for `gene`, found
    // again from its letters: a run keeps only whether each read is linked, and each gene's
    // analysis marks its own linked reads, on several threads at once. `gene`'s slices must occur
    // in the strand.
    void mark_again(std::string_view strand, std::uint32_t gene, RemarkScratch& scratch,
                    std::string& out) const;
    // Every occurrence of a slice in one strand, grouped by gene, in position order within one.
    void occurrences_in(std::string_view strand, std::vector<Occurrence>& out) const {
        find_occurrences(strand, filter_.sampled_hits(strand), out);
    }

  private:
    // search(), and with `ahead` the read kept for the next pass where that may hit it.
    void search_with_next_pass(const ReadRecord& read, HitReads& hits, NextPassSearch* ahead);
    template <typename Hits>
    void search_read(std::string_view header, std::string_view sequence, Hits& hits,
                     ReadTexts texts, SearchScratch& scratch) const;
    bool other_strand_holds_slice(std::string_view sequence, SearchScratch& scratch) const;
    void find_at_sampled_offsets(std::string_view sequence, std::uint64_t sampled,
                                 std::vector<Occurrence>& out) const;
    // The occurrences of slices in one strand, grouped by gene; false when there is none.
    bool find_occurrences(std::string_view sequence, std::uint64_t sampled,
                          std::vector<Occurrence>& out) const;
    template <typename Hits>
    void mark_strand(std::string_view sequence, Hits& hits, SearchScratch& scratch) const;
    template <typename Hits>
    void search_other_strand(std::string_view header, std::string_view sequence, Hits& hits,
                             SearchScratch& scratch) const;
    void count_reverse_only(std::string_view reversed, SearchScratch& scratch) const;

    const SliceTable& table_;
    SampledFilter filter_;
    SliceIndex index_;
    bool keep_marked_text_;
    Strands strands_;
    bool filter_holds_both_;
    SearchScratch own_;  // of the reading thread's searches
    std::uint64_t reads_seen_ = 0;
    RecordFaults record_faults_;
};

}  // namespace genestitch
