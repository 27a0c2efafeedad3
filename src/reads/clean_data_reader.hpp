#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/byte_source.hpp"
#include "reads/evidence_reads.hpp"
#include "reads/hit_collector.hpp"
#include "reads/hit_reads.hpp"
#include "session/session.hpp"

namespace genestitch {

struct CleanDataFile {
    std::string name;                   // the file name in effect
    HitReads hits;                      // with their unmarked copies and lengths
    std::vector<std::uint32_t> linked;  // entries holding two markers or more
    std::uint64_t reads = 0;            // every read of the file
    // Per gene: reads linked only as their reverse complement, which a forward search leaves out.
    std::vector<std::uint32_t> reverse_only;
    // Of the reading of the file itself; what kept reads were searched for has none.
    RecordFaults faults;
};

// Entries of one gene in the order given.
struct GeneGroup {
    std::uint32_t gene;
    std::vector<std::uint32_t> entries;
};
std::vector<GeneGroup> group_by_gene(const HitReads& hits,
                                     const std::vector<std::uint32_t>& entries);

// Whether a clean-data file that gave no FASTQ record holds FASTA instead: its first line that
// is not blank starts with '>' (a second reference, most likely).
bool reads_as_fasta(std::unique_ptr<ByteSource> input);

// Reads, marks and reports one clean-data file, known by its name in effect. With `ahead`, the
// reads the next pass may hit are kept for it on the way; `threads` match the reads.
CleanDataFile read_clean_data(Session& session, std::unique_ptr<ByteSource> input,
                              HitCollector& collector, bool extract_only,
                              NextPassSearch* ahead = nullptr, EvidenceReads* evidence = nullptr,
                              MatchingThreads threads = {});
// The same from the reads an earlier pass kept of the file, in place of reading it again.
CleanDataFile read_kept_clean_data(Session& session, const KeptReads& kept,
                                   HitCollector& collector);
// The kept reads searched without reporting (on a thread of its own, say), and then reported as
// read_kept_clean_data reports them.
CleanDataFile search_kept_reads(const KeptReads& kept, HitCollector& collector,
                                Session* progress_to = nullptr);
CleanDataFile report_kept_clean_data(Session& session, CleanDataFile searched);

}  // namespace genestitch
