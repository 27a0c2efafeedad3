#pragma once
#include <cstdint>
#include <string_view>

#include "reference/genetic_codes.hpp"
#include "reference/slices.hpp"
#include "results/result_files.hpp"
#include "results/result_table.hpp"

namespace genestitch {

// One gene in one clean-data file in one pass: what every step of its analysis reads and none
// changes. What the steps change, the gene's records, goes apart (RecordSink).
struct GeneInPass {
    const GeneSlices& gene;
    std::string_view file_name;
    int k = 0;  // the pass's slice length
    PassKind pass = PassKind::first;
    std::int64_t read_length = 0;  // the settled answer
    GeneticCode genetic_code{};    // what its records and its mutations' effects are read with
};

// Where a gene's records go: its table, what shows them, and the number its next record takes.
struct RecordSink {
    ResultTable& results;
    RecordPrinter& printer;
    int& record_number;
};

}  // namespace genestitch
