// Clean-data reading with the hit test and marking, against the literal definition.
// Input: genes (one per line) 0x01 clean-data text.
#include "fuzz_support.hpp"
#include "reads/hit_collector.hpp"
#include "reads/marking.hpp"
#include "support/literal_paths.hpp"
#include "text/utf8.hpp"

// Runs the collector on the same genes and text for both slice lengths and recomputes each
// reported read by plain search.
int fuzz_one_clean_data(const std::uint8_t* data, std::size_t size) {
    using namespace genestitch;
    const auto parts = fuzzing::parts_of(data, size, 2);
    ReferenceGenes genes;
    // Empty and invalid lines are skipped, and the ID comes from the number of genes kept so far,
    // which keeps the IDs unique and without gaps.
    for (const std::string& line : fuzzing::lines_of(parts[0]))
        if (!line.empty() && utf8::is_valid(line))
            genes.push_back({"g" + std::to_string(genes.size()), line});
    genestitch::testing::TempFolder folder;
    folder.write("r.fq", parts[1]);
    for (int k : {18, 21}) {
        // The table is cut anew for each length, and the collector and its hits live only as long
        // as that table.
        const SliceTable table = cut_slices(genes, k);
        HitCollector collector(table);
        HitReads hits;
        LineReader lines(Workspace(folder.path()).open_input("r.fq"), 64);
        collector.collect(lines, hits);
        for (std::size_t e = 0; e < hits.size(); ++e) {
            const HitRead& read = hits[e];
            const std::string literal =
                genestitch::testing::mark_literal(read.sequence, table.genes[read.gene]);
            // A read counts as linked when its literal marking has more than one opening bracket;
            // a single one is not enough.
            const bool linked = count_open_brackets(literal) > 1;
            if (linked != read.linked) fuzzing::differ("linked");
            // The marked text is compared for linked reads only; for others just the flag and the
            // hit itself are checked.
            if (linked && literal != read.marked) fuzzing::differ("marked text");
            // A reported read must contain at least one whole slice of the gene it was assigned
            // to.
            bool hit = false;
            for (const Slice& s : table.genes[read.gene].slices)
                hit = hit || read.sequence.find(s.sequence) != std::string_view::npos;
            if (!hit) fuzzing::differ("hit");
        }
    }
    return 0;
}

#ifndef GENESTITCH_FUZZ_REGRESSIONS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_one_clean_data(data, size);
}
#endif
