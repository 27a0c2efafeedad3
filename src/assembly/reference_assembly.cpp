/*
 * Supplies the reference grading with its chain counts over the reads, a sliding window test on
 * them and the final label.
 */
#include "assembly/reference_assembly.hpp"

#include "results/result_table.hpp"

namespace genestitch {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // Integer division truncates toward zero, so an inexact negative quotient steps down: -7 / 2
    // gives -3, then -4. `b` must not be zero.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

ChainSupport slice_chain_support(const GeneSlices& gene,
                                 const std::vector<std::string_view>& reads) {
    const SlicePositions lookup(gene);
    auto marker_of = [&gene](int i) {
        return marker(gene.slices[static_cast<std::size_t>(i - 1)].key);
    };
    return ChainSupport(reads, static_cast<int>(gene.slices.size()), lookup, marker_of);
}

bool window_test(const ChainSupport& support, int n, std::int64_t width, int threshold) {
    // A width of n + 1 passes with no chain tested, since the loop below has no start; from n + 2
    // on the test fails.
    if (width <= 0 || width >= n + 2) return false;
    const int w = static_cast<int>(width);
    for (int i = 1; i <= n - w + 1; ++i)
        if (!support.supported(i, i + w - 1, threshold)) return false;
    return true;
}

std::string_view CoverageGrade::label(int n) const {
    // The triples matter only when the level is `none`: all n - 2 held is poor, otherwise very
    // poor.
    return level_label(level, triples == n - 2 ? kPoor : kVeryPoor);
}

}  // namespace genestitch
