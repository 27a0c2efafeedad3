#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "evidence/gene_track.hpp"
#include "reads/clean_data_reader.hpp"
#include "reads/hit_collector.hpp"
#include "reference/slices.hpp"
#include "results/result_files.hpp"
#include "results/result_table.hpp"
#include "session/session.hpp"

namespace genestitch {

// One gene of one clean-data file in one pass.
struct GeneInFile {
    const SliceTable& table;
    std::uint32_t gene;  // its place in table.genes
    const CleanDataFile& file;
    const HitCollector& collector;          // the one that found the file's hit reads, to mark them
    std::span<const std::uint32_t> linked;  // the gene's linked reads, as places in file.hits
    PassKind pass;
    std::int64_t read_length;  // the settled answer
    // The file has a mate file in the run: the reads' fragments are kept for the sample's linkage.
    bool keep_fragments = false;
    GeneticCode genetic_code{};  // the run's (--genetic-code)

    const GeneSlices& slices() const { return table.genes[gene]; }
    // What the steps read of it.
    GeneInPass in_pass() const {
        return {slices(), file.name, table.k, pass, read_length, genetic_code};
    }
};

// Where one gene's records go: a table of its own, and at each checkpoint (after the reference's
// record and at the gene's end) what is new in it, to reach the run's result files.
struct GeneRecords {
    ResultTable own;
    RecordPrinter printer;
    std::function<void(ResultTable&& added)> checkpoint;
    std::size_t sent = 0;  // records of `own` given to checkpoint
};

// The whole analysis of one gene: its coverage graded and, when assembled, its unmutated record;
// its mutations selected and every supported mutant searched and recorded. Returns the gene's
// track for the report, with the records it added.
GeneTrack analyse_gene(Session& session, const GeneInFile& in_file, GeneRecords& records);

}  // namespace genestitch
