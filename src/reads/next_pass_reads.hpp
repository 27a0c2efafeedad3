#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "io/byte_source.hpp"
#include "reads/clean_data_reader.hpp"
#include "reads/hit_collector.hpp"
#include "reads/kept_reads.hpp"
#include "reference/reference_reader.hpp"
#include "reference/slices.hpp"

namespace genestitch {

// The next pass's slices, searched while this pass reads the clean data, and per file the reads
// they may hit: the next pass then searches those instead of reading every file again (gigabytes
// of which its slices hit a few megabytes). Kept reads stand for a file only while the reference
// and the file are as they were: a changed file is read again.
class NextPassReads {
  public:
    NextPassReads(const ReferenceGenes& genes, int k, Strands strands);

    // Where the reading of this pass's next clean-data file keeps its reads.
    NextPassSearch ahead_of(const ByteSource& input);
    // This pass is done with the hit reads of the `file`-th file, which share their texts with its
    // kept reads: kept reads that cannot stand for the file go now. Until then they stay, however
    // many files are read meanwhile.
    void hits_gone(std::size_t file);
    // This pass is done with every file (their hit reads gone): the next pass's collector goes,
    // and so do the reads of a file that cannot stand for it; search_ahead() still works.
    void stop_searching();

    // The kept reads of the `file`-th file this pass read, where they are still what reading
    // `input` would give and were kept for the slices `genes` gives cut into `k` characters; null
    // otherwise.
    const KeptReads* kept_for(std::size_t file, const ByteSource& input,
                              const ReferenceGenes& genes, int k) const;
    // Searches the kept reads of the `file`-th file (once this pass has read all of it) with the
    // next pass's slices on a thread of their own, while genes are analysed.
    void search_ahead(std::size_t file);
    // What search_ahead found in the `file`-th file's kept reads, once it is done; nullopt where
    // they were not searched ahead.
    std::optional<CleanDataFile> searched_ahead(std::size_t file);
    // The next pass is done with the file.
    void release(std::size_t file);

  private:
    // Kept reads that cannot stand for their file only hold memory.
    void drop_if_incomplete(std::size_t file);

    ReferenceGenes genes_;
    int k_;
    Strands strands_;
    std::shared_ptr<const SliceTable> table_;  // shared with the searches ahead
    std::unique_ptr<HitCollector> collector_;
    std::vector<std::unique_ptr<KeptReads>> files_;
    std::uint64_t budget_ = kKeptReadsBudget;
    // Per file, the search ahead of its kept reads; after files_, so that it ends before they go.
    std::vector<std::future<CleanDataFile>> searches_;
};

}  // namespace genestitch
