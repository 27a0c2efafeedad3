#pragma once

namespace genestitch {

template <typename OnMessage>
CoverageGrade grade_coverage(const ChainSupport& support, int n, int k, std::int64_t read_length,
                             OnMessage on_message) {
    CoverageGrade grade;
    for (int i = 1; i <= n - 1; ++i) grade.pairs += support.supported(i, i + 1, kSupportThreshold);
    for (int i = 1; i <= n - 2; ++i) grade.triples += support.supported(i, i + 2, kTripleThreshold);
    const std::int64_t m = floor_div(read_length, k);  // slices that fit in one read
    if (window_test(support, n, m - 1, kReferenceWindowThreshold)) {
        grade.good = true;
        on_message(CoverageMessage::good);
    }
    if (window_test(support, n, m, kExcellentWindowThreshold) && grade.good) {
        grade.excellent = true;
        grade.good = false;
        on_message(CoverageMessage::excellent);
    }
    if (window_test(support, n, m - 2, kReferenceWindowThreshold) && !grade.good &&
        !grade.excellent) {
        grade.fair = true;
        on_message(CoverageMessage::fair);
    }
    return grade;
}

}  // namespace genestitch
