// Chain support counted from runs of markers against the substring test.
// Input: slice count byte, then marked reads, one per line.
#include "assembly/reference_assembly.hpp"
#include "fuzz_support.hpp"
#include "support/literal_paths.hpp"

// Compares the two counts for each run of consecutive slices. A difference aborts through
// fuzzing::differ, which the fuzzer sees as a crash.
int fuzz_one_chain_support(const std::uint8_t* data, std::size_t size) {
    using namespace genestitch;
    // The first byte is read before anything else, so an empty input has to leave here.
    if (size < 1) return 0;
    const int slices = 1 + data[0] % 12;
    GeneSlices gene{"ACG", {}, {}};
    // The slices share one sequence; the chains compared below are built from their keys alone.
    for (int i = 1; i <= slices; ++i) gene.add_slice(slice_key("ACG", i), std::string(18, 'A'));
    const std::vector<std::string> texts =
        fuzzing::lines_of(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::vector<std::string_view> reads(texts.begin(), texts.end());
    const ChainSupport support = slice_chain_support(gene, reads);
    for (int first = 1; first <= slices; ++first)
        for (int last = first; last <= slices; ++last) {
            // The chain is the markers of first to last joined without a gap, so for first 2 and
            // last 4 a read must hold markers 2, 3 and 4 directly in a row.
            std::string chain;
            for (int i = first; i <= last; ++i) chain += marker(slice_key("ACG", i));
            // Both sides get the same limit of 1000, so a count that stops there stops alike.
            if (support.count(first, last, 1000) !=
                genestitch::testing::reads_holding(reads, chain, 1000))
                fuzzing::differ("chain count");
        }
    return 0;
}

#ifndef GENESTITCH_FUZZ_REGRESSIONS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_one_chain_support(data, size);
}
#endif
