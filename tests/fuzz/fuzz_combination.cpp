// The combination search on arbitrary selected mutations and working copies: the fast
// re-marking must give the plain re-marking's texts, messages and records.
// Input: gene sequence 0x01 mutations (key@sequence per line) 0x01 reads (plain, one per line).
#include "assembly/combination_search.hpp"
#include "fuzz_support.hpp"
#include "reference/notation.hpp"
#include "support/literal_paths.hpp"
#include "text/utf8.hpp"

namespace {

// What one search leaves behind, reduced to values that can be compared: the console text, the
// final read texts in order and the number of nucleotide records.
struct Outcome {
    std::string console;
    std::vector<std::string> reads;
    std::size_t records;
};

// The first two run the same production search and differ only in the chain budget, kChainBudget
// or 0; the third is the plain version that serves as the yardstick.
enum class Path { fast, recounted, literal };

// Runs one search from a fresh state. The session, result table and record number are made here,
// so an earlier path cannot influence a later one.
Outcome search(const genestitch::GeneSlices& gene, const genestitch::MutationTable& table,
               const std::vector<genestitch::MarkedRead>& reads, Path path) {
    using namespace genestitch;
    genestitch::testing::StepHarness h;
    // The search works on its own copy of the reads, since the caller passes the same list again
    // for the next path.
    WorkingCopy copy{reads};
    ResultTable results;
    int number = 1;
    const GeneInPass in_pass{gene, "r.fq", 18, PassKind::first, 60};
    RecordPrinter printer;
    const RecordSink records{results, printer, number};
    if (path == Path::literal)
        genestitch::testing::run_combination_search_literally(h.session(), table, copy, in_pass,
                                                              records);
    else
        run_combination_search(h.session(), table, copy, in_pass, records,
                               path == Path::fast ? kChainBudget : 0);
    std::vector<std::string> texts;
    for (const MarkedRead& read : copy.reads) texts.push_back(read.text);
    return {h.console(), texts, results.nucleotides().size()};
}

}  // namespace

// Builds one gene, up to four mutations and up to twelve reads from the input, then holds both
// production paths against the literal one.
int fuzz_one_combination(const std::uint8_t* data, std::size_t size) {
    using namespace genestitch;
    const auto parts = fuzzing::parts_of(data, size, 3);
    // The gene needs at least 18 characters to give a slice of that length, counted as UTF-8
    // characters; the upper limit of 400 counts bytes.
    if (!utf8::is_valid(parts[0]) || utf8::length(parts[0]) < 18 || parts[0].size() > 400) return 0;
    const ReferenceGenes genes = {{"ACG", parts[0]}};
    const SliceTable table = cut_slices(genes, 18);
    const GeneSlices& gene = table.genes[0];
    // Only keys the candidate code makes: "first-last" of two slice numbers from 0 to n + 1.
    const long long numbers_in_range = static_cast<long long>(gene.slices.size()) + 2;
    MutationTable selected;
    for (const std::string& line : fuzzing::lines_of(parts[1])) {
        // The first @ separates key and sequence, so a later @ belongs to the sequence. Lines
        // without one, or with nothing after it, are dropped.
        const std::size_t at = line.find('@');
        if (at == std::string::npos || selected.size() >= 4 || !utf8::is_valid(line) ||
            at + 1 == line.size())
            continue;
        const auto numbers = fuzzing::two_numbers(std::string_view(line).substr(0, at));
        if (!numbers) continue;
        // The remainder brings any number into range: with 3 slices there are 5 allowed values, 0
        // to 4, and a 7 becomes 2. Different lines can therefore end up with the same key.
        selected.set(region_key("ACG", numbers->first % numbers_in_range,
                                numbers->second % numbers_in_range),
                     line.substr(at + 1));
    }
    std::vector<MarkedRead> reads;
    for (const std::string& line : fuzzing::lines_of(parts[2])) {
        if (!utf8::is_valid(line) || reads.size() >= 12) continue;
        // Reads arrive plain and are marked here by the test's own method, so each path starts
        // from the same marked text.
        reads.push_back(genestitch::testing::mark_read_plainly(line, gene));
    }
    if (selected.empty()) return 0;
    // The literal result is computed once and serves for both comparisons.
    const Outcome literal = search(gene, selected, reads, Path::literal);
    for (const Path path : {Path::fast, Path::recounted}) {
        const Outcome fast = search(gene, selected, reads, path);
        if (fast.console != literal.console || fast.reads != literal.reads ||
            fast.records != literal.records)
            fuzzing::differ("combination search");
    }
    return 0;
}

#ifndef GENESTITCH_FUZZ_REGRESSIONS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_one_combination(data, size);
}
#endif
