// Every input a fuzz target once failed on, run again through the same target code.
#define GENESTITCH_FUZZ_REGRESSIONS
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_candidates.cpp"
#include "fuzz/fuzz_chain_support.cpp"
#include "fuzz/fuzz_clean_data.cpp"
#include "fuzz/fuzz_combination.cpp"
#include "fuzz/fuzz_gzip.cpp"
#include "fuzz/fuzz_reference_reader.cpp"
#include "fuzz/fuzz_result_tables.cpp"

namespace {

// Feeds each saved file of one target to its function, first the former failures and then the
// corpus. A target reports a difference by aborting, which ends the whole test program and not
// just this test.
void run_inputs(const std::string& target, int (*fuzz_one)(const std::uint8_t*, std::size_t)) {
    const auto folder = std::filesystem::path(GENESTITCH_TEST_DATA) / ".." / "fuzz";
    for (const char* kind : {"regressions", "corpus"}) {
        const auto inputs = folder / kind / target;
        // A target may have no saved inputs of a kind; the missing folder is skipped, since
        // iterating over it would throw.
        if (!std::filesystem::exists(inputs)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(inputs)) {
            // Binary mode keeps the bytes as saved, with no line end translation on platforms that
            // do it.
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            // Adds the file's path to a test failure reported while this input runs.
            SCOPED_TRACE(entry.path().string());
            fuzz_one(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
    }
}

// The targets are included as source with GENESTITCH_FUZZ_REGRESSIONS set, which leaves out their
// entry points; these share one name and would clash in a single program. A new target needs its
// include above and a line here.
TEST(FuzzRegressions, EveryTargetOnItsSavedInputs) {
    run_inputs("fuzz_reference_reader", fuzz_one_reference_reader);
    run_inputs("fuzz_clean_data", fuzz_one_clean_data);
    run_inputs("fuzz_candidates", fuzz_one_candidates);
    run_inputs("fuzz_chain_support", fuzz_one_chain_support);
    run_inputs("fuzz_combination", fuzz_one_combination);
    run_inputs("fuzz_gzip", fuzz_one_gzip);
    run_inputs("fuzz_result_tables", fuzz_one_result_tables);
}

}  // namespace
