#pragma once
#include <cstdint>
#include <vector>

#include "io/line_reader.hpp"
#include "reads/evidence_reads.hpp"
#include "reads/hit_collector.hpp"
#include "reads/hit_reads.hpp"
#include "reads/read_records.hpp"
#include "session/session.hpp"

namespace genestitch {

// How the lines a block search went through ended, and what it counted of them.
struct BlockSearchEnd {
    LineReader::Result ended;
    std::uint64_t reads = 0;
    RecordFaults faults;
    std::vector<std::uint32_t> reverse_only;  // per gene, as HitCollector::reverse_only_reads
};

// HitCollector::collect on several threads: this thread splits the lines into reads and hands
// them on in blocks; `threads` threads search the blocks side by side, each with scratch of its
// own, and what each block found is given to `hits`, `ahead` and `evidence` one block at a time in
// file order, so that they see the calls one thread's reading makes, in the same order.
BlockSearchEnd search_in_blocks(const HitCollector& collector, LineReader& lines, HitReads& hits,
                                Session* progress_to, NextPassSearch* ahead,
                                EvidenceReads* evidence, unsigned threads);

}  // namespace genestitch
