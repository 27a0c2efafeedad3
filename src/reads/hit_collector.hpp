#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "reads/hit_reads.hpp"
#include "reads/marking.hpp"
#include "reads/sampled_filter.hpp"
#include "reads/slice_index.hpp"
#include "reference/slices.hpp"
#include "session/session.hpp"
#include "text/line_reader.hpp"

namespace genestitch {

// Finds and marks the hit reads of clean-data text for one pass's slice table.
class HitCollector {
  public:
    // Without `keep_marked_text` only whether a read is linked is kept, not its marked form.
    HitCollector(const SliceTable& table, bool keep_marked_text = true);

    // Reads FASTQ-like lines: a line holding '@' is a header, the next non-empty line its read.
    // Returns how the lines ended: end, or where they stopped being readable (the reads before
    // that point are kept).
    // How far it has come goes to `progress_to`, when given.
    LineReader::Result collect(LineReader& lines, HitReads& hits, Session* progress_to = nullptr);

    // The reads the last `collect` went through.
    std::uint64_t reads_seen() const { return reads_seen_; }

    // Tests and marks one read; exposed for tests and benchmarks.
    void take_read(std::string_view header, std::string_view sequence, HitReads& hits);

  private:
    void find_at_sampled_offsets(std::string_view sequence, std::uint64_t sampled);

    const SliceTable& table_;
    SampledFilter filter_;
    SliceIndex index_;
    bool keep_marked_text_;
    std::vector<Occurrence> occurrences_;
    MarkingScratch scratch_;
    std::string marked_;
    std::string header_;
    std::uint64_t reads_seen_ = 0;
};

}  // namespace genestitch
