// Read classification, candidates and selection on arbitrary marked reads of one gene.
// Input: slice count byte, then marked reads, one per line.
#include "fuzz_support.hpp"
#include "mutations/candidates.hpp"
#include "mutations/read_classes.hpp"
#include "mutations/selection.hpp"
#include "text/utf8.hpp"

int fuzz_one_candidates(const std::uint8_t* data, std::size_t size) {
    using namespace genestitch;
    if (size < 2) return 0;
    const int slices = 1 + data[0] % 12;
    const int k = data[1] % 2 ? 18 : 21;
    GeneSlices gene{"g", {}, {}};
    for (int i = 1; i <= slices; ++i)
        gene.add_slice(slice_key("g", i), std::string(k + (i == slices) * 5, 'A'));
    std::vector<std::string> texts;
    for (const std::string& line :
         fuzzing::lines_of(std::string(reinterpret_cast<const char*>(data + 2), size - 2)))
        if (utf8::is_valid(line)) texts.push_back(line);
    const std::vector<std::string_view> reads(texts.begin(), texts.end());
    genestitch::testing::StepHarness h;
    try {
        const ReadClasses classes = classify_reads(reads, gene, k);
        CandidateLists lists;
        lists.left = left_candidates(reads, classes.left_open, gene, k);
        lists.right = right_candidates(reads, classes.right_open, gene, k);
        lists.middle = middle_candidates(reads, classes.gapped, gene, k);
        select_mutations(h.session(), gene.gene_id, lists);
    } catch (const std::runtime_error& unreadable) {
        // A marker whose number cannot be read: the run's failure handler takes it.
        if (std::string_view(unreadable.what()).find("无法读取标记中的切片编号") ==
            std::string_view::npos)
            throw;
    }
    return 0;
}

#ifndef GENESTITCH_FUZZ_REGRESSIONS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_one_candidates(data, size);
}
#endif
