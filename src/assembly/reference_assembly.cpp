/*
 * Turns a gene's slices and its linked reads into a ChainSupport, and holds the floor division and
 * window test that the coverage grading runs on it.
 */
#include "assembly/reference_assembly.hpp"

#include "results/result_table.hpp"

namespace genestitch {

// C++ division truncates toward zero: -7 / 2 gives -3 with a remainder, and as the signs differ
// the result becomes -4. `b` must not be zero.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

ChainSupport slice_chain_support(const GeneSlices& gene,
                                 const std::vector<std::string_view>& reads) {
    const std::string prefix = gene.gene_id + "<";
    const int n = static_cast<int>(gene.slices.size());
    // Content "gene<n" with n written as in keys: no sign, no leading zero, at most the slice
    // count.
    auto lookup = [&prefix, n](std::string_view content) -> int {
        const std::size_t p = prefix.size();
        // At most nine digits, so `value` below cannot overflow an int.
        if (content.size() <= p || content.size() > p + 9 || content[p] == '0') return 0;
        for (std::size_t i = p; i-- > 0;)
            if (content[i] != prefix[i]) return 0;
        int value = 0;
        for (std::size_t i = p; i < content.size(); ++i) {
            if (content[i] < '0' || content[i] > '9') return 0;
            value = value * 10 + (content[i] - '0');
        }
        return value <= n ? value : 0;
    };
    auto marker_of = [&gene](int i) {
        return marker(gene.slices[static_cast<std::size_t>(i - 1)].key);
    };
    return ChainSupport(reads, n, lookup, marker_of);
}

// Width n + 1 leaves no window to check and passes; n + 2 and above, like zero and below, fail.
bool window_test(const ChainSupport& support, int n, std::int64_t width, int threshold) {
    if (width <= 0 || width >= n + 2) return false;
    const int w = static_cast<int>(width);
    for (int i = 1; i <= n - w + 1; ++i)
        if (!support.supported(i, i + w - 1, threshold)) return false;
    return true;
}

std::string_view CoverageGrade::label(int n) const {
    return level_label(level, triples == n - 2 ? kPoor : kVeryPoor);
}

}  // namespace genestitch
