/*
 * Counts the supported pairs and triples of neighbouring slices, then lets the window tests settle
 * the level.
 */
#pragma once

namespace genestitch {

template <typename OnLevel>
CoverageGrade grade_coverage(const ChainSupport& support, int n, int k, std::int64_t read_length,
                             OnLevel on_level) {
    CoverageGrade grade;
    for (int i = 1; i <= n - 1; ++i) grade.pairs += support.supported(i, i + 1, kSupportThreshold);
    for (int i = 1; i <= n - 2; ++i) grade.triples += support.supported(i, i + 2, kTripleThreshold);
    // `k` must not be zero. With reads of 150 and k = 30, m is 5, and the windows tried are 4, 5
    // and 3 slices wide.
    const std::int64_t m = floor_div(read_length, k);  // slices that fit in one read
    grade.level = grade_in_cascade(
        [&] { return window_test(support, n, m - 1, kReferenceWindowThreshold); },
        [&] { return window_test(support, n, m, kExcellentWindowThreshold); },
        [&] { return window_test(support, n, m - 2, kReferenceWindowThreshold); }, on_level);
    return grade;
}

}  // namespace genestitch
