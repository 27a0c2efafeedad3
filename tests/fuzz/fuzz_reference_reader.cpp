// The reference reader on arbitrary file content: it must end in genes or an orderly stop.
#include "fuzz_support.hpp"
#include "reference/reference_reader.hpp"
#include "reference/slices.hpp"
#include "session/stops.hpp"
#include "text/utf8.hpp"

// Only the two exceptions caught below count as a proper end. Any other one leaves the function
// and is reported by the fuzzer.
int fuzz_one_reference_reader(const std::uint8_t* data, std::size_t size) {
    using namespace genestitch;
    genestitch::testing::StepHarness h(std::vector<std::string>(64, ""));
    h.folder().write("ref.fa", std::string(reinterpret_cast<const char*>(data), size));
    try {
        // Reading can stop the run or use up the prepared input, and then the slice check is
        // skipped.
        const ReferenceGenes genes =
            read_reference(h.session(), h.session().files().open_input("ref.fa"));
        // Whatever genes were accepted must be cut into slices of at least k characters, counted
        // as UTF-8 characters and not as bytes.
        for (int k : {18, 21}) {
            const SliceTable table = cut_slices(genes, k);
            for (const GeneSlices& gene : table.genes)
                for (const Slice& slice : gene.slices)
                    if (utf8::length(slice.sequence) < static_cast<std::size_t>(k)) std::abort();
        }
    } catch (const OrderlyStop&) {
    } catch (const InputEnded&) {
    }
    return 0;
}

#ifndef GENESTITCH_FUZZ_REGRESSIONS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_one_reference_reader(data, size);
}
#endif
