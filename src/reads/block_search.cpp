/*
 * Searches reads on several threads while keeping the results in file order. The calling thread
 * copies records into blocks and gives them to an OrderedPool; a worker looks up each read with
 * its own scratch and notes the outcome in the block. give_on then replays the notes into the
 * hits, the reads kept for the next pass and the evidence, and puts the emptied block back for
 * refilling. Per-worker counts are summed once the pool has finished.
 */
#include "reads/block_search.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "base/ordered_pool.hpp"
#include "method/parameters.hpp"
#include "reads/found_hits.hpp"
#include "reads/record_block.hpp"

namespace genestitch {

namespace {

struct SearchedBlock {
    RecordBlock records;
    FoundHits found;
};

// A searching thread's own: one scratch per collector it asks.
struct SearcherScratch {
    // next_pass and evidence stay default-made when their collector is absent, and search then
    // leaves them alone.
    SearchScratch pass, next_pass, evidence;
};

// Good for one run: the pool is finished at its end and the counts in the scratches are not reset.
// The collector, hits, ahead and evidence are borrowed and must outlive it.
class BlockSearch {
  public:
    BlockSearch(const HitCollector& collector, HitReads& hits, NextPassSearch* ahead,
                EvidenceReads* evidence, unsigned threads)
        : collector_(collector), hits_(hits), ahead_(ahead), evidence_(evidence) {
        for (unsigned t = 0; t < threads; ++t)
            searchers_.push_back({collector.scratch(),
                                  ahead ? ahead->next.scratch() : SearchScratch{},
                                  evidence ? evidence->scratch() : SearchScratch{}});
        // Started after searchers_ is filled, because workers index it by their number and growing
        // the vector could move scratches in use.
        pool_.emplace(
            threads, kMatchingBlocksAheadPerThread * threads,
            [this](SearchedBlock& block, unsigned worker) {
                search(block, searchers_[worker]);
                return std::move(block);
            },
            [this](SearchedBlock& block) { give_on(block); });
    }

    BlockSearchEnd run(LineReader& lines, Session* progress_to) {
        ReadRecords records(lines, progress_to);
        SearchedBlock block = spare_block();
        const LineReader::Result ended = records.for_each(
            [&](const ReadRecord& read) {
                // A block goes once full and its last read's quality line is in.
                if (block.records.size() == kMatchingBlockReads ||
                    block.records.bytes() >= kMatchingBlockBytes) {
                    pool_->give(std::move(block));
                    block = spare_block();
                }
                block.records.add(read);
            },
            [&](std::string_view quality) {
                // Qualities are copied only for evidence_, the one taker give_on has for them.
                if (evidence_) block.records.set_last_quality(quality);
            });
        // Sends the part-filled last block. The pool must finish before evidence_ does and before
        // the scratches are read, since give_on still feeds the one and workers still count in the
        // other.
        if (block.records.size() > 0) pool_->give(std::move(block));
        pool_->finish();
        if (evidence_) evidence_->finish();
        BlockSearchEnd end{ended, records.reads(), records.faults(), {}};
        end.reverse_only.assign(collector_.reverse_only_reads().size(), 0);
        for (const SearcherScratch& searcher : searchers_)
            for (std::size_t g = 0; g < end.reverse_only.size(); ++g)
                end.reverse_only[g] += searcher.pass.reverse_only[g];
        return end;
    }

  private:
    // On a searching thread: the collectors are only read.
    void search(SearchedBlock& block, SearcherScratch& scratch) const {
        FoundHits& found = block.found;
        for (std::size_t i = 0; i < block.records.size(); ++i) {
            const RecordBlock::Record read = block.records[i];
            collector_.search(read.header, read.sequence, read.sampled, found, {}, scratch.pass);
            // What the reading thread would ask next of the read, asked here where it can tell.
            const bool next_pass_holds =
                ahead_ && !found.found_forward() &&
                ahead_->next.holds_slice(read.sequence, read.sampled, scratch.next_pass);
            // Where something was found, whether it counts as a hit is known only once give_on has
            // passed it to hits_, so the answer is left open as ask. Otherwise taken needs a slice
            // match and a read not turned away; left covers the rest.
            FoundHits::Evidence evidence = FoundHits::Evidence::left;
            if (evidence_ && found.found_any())
                evidence = FoundHits::Evidence::ask;
            else if (evidence_ && !scratch.pass.turned_away &&
                     evidence_->holds_slice(read.sequence, scratch.evidence))
                evidence = FoundHits::Evidence::taken;
            found.end_read(static_cast<std::uint32_t>(i), next_pass_holds, evidence);
        }
    }

    // In file order, one block at a time: the calls HitCollector::collect makes for its reads.
    void give_on(SearchedBlock& block) {
        const FoundHits& found = block.found;
        // Strands and adds lie in flat lists shared by the block's reads, so these cursors run on
        // from read to read: strands_end of 2, 2 and 3 gives strands 0 and 1, none, then 2.
        std::size_t strand = 0, add = 0;
        for (const FoundHits::Read& found_read : found.reads()) {
            const RecordBlock::Record read = block.records[found_read.record];
            // Growth past these sizes shows whether this read gave a hit, and whether it was
            // already kept through keep_in, so that it is not kept twice.
            const std::size_t hits_before = hits_.size();
            const std::size_t kept_before = ahead_ ? ahead_->kept.size() : 0;
            for (; strand < found_read.strands_end; ++strand) {
                const FoundHits::Strand& s = found.strands()[strand];
                if (s.other)
                    hits_.begin_other_strand(found.text(s.header), found.text(s.sequence));
                else if (ahead_)
                    hits_.begin_read(read.header, read.sequence,
                                     {.keep_in = &ahead_->kept, .sampled = read.sampled});
                else
                    hits_.begin_read(read.header, read.sequence);
                for (; add < s.adds_end; ++add) {
                    const FoundHits::Add& a = found.adds()[add];
                    hits_.add(a.gene, a.length, found.text(a.marked), a.linked);
                }
            }
            // next_pass_holds is set only where ahead_ is, so ahead_ is not null here.
            if (found_read.next_pass_holds && ahead_->kept.size() == kept_before)
                ahead_->kept.keep(read.header, read.sequence, read.sampled);
            if (!evidence_) continue;
            const bool hit = hits_.size() > hits_before;
            if (found_read.evidence == FoundHits::Evidence::ask)
                evidence_->consider(read.header, read.sequence, hit);
            else
                evidence_->take_if(read.header, read.sequence,
                                   hit || found_read.evidence == FoundHits::Evidence::taken);
            // Comes after consider or take_if, as the call names no read of its own.
            if (read.has_quality) evidence_->quality(read.quality);
        }
        block.records.clear();
        block.found.clear();
        std::lock_guard lock(spare_mutex_);
        spare_.push_back(std::move(block));
    }

    SearchedBlock spare_block() {
        std::lock_guard lock(spare_mutex_);
        if (spare_.empty()) return {};
        SearchedBlock block = std::move(spare_.back());
        spare_.pop_back();
        return block;
    }

    const HitCollector& collector_;
    HitReads& hits_;
    NextPassSearch* ahead_;
    EvidenceReads* evidence_;
    std::vector<SearcherScratch> searchers_;
    std::mutex spare_mutex_;
    std::vector<SearchedBlock> spare_;
    // Last: its threads end before what they use goes.
    std::optional<OrderedPool<SearchedBlock, SearchedBlock>> pool_;
};

}  // namespace

BlockSearchEnd search_in_blocks(const HitCollector& collector, LineReader& lines, HitReads& hits,
                                Session* progress_to, NextPassSearch* ahead,
                                EvidenceReads* evidence, unsigned threads) {
    // A request for 0 threads becomes 1, so that there is a worker and a scratch for it.
    BlockSearch search(collector, hits, ahead, evidence,
                       std::clamp(threads, 1u, kMostMatchingThreads));
    return search.run(lines, progress_to);
}

}  // namespace genestitch
