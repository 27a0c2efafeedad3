#pragma once

namespace genestitch {

enum class CoverageMessage { good, excellent, fair };

template <typename OnMessage>
CoverageGrade grade_coverage(const ChainSupport& support, int n, int k, std::int64_t read_length,
                             OnMessage on_message) {
    constexpr int J = kSupportThreshold;
    CoverageGrade grade;
    for (int i = 1; i <= n - 1; ++i) grade.pairs += support.supported(i, i + 1, J);
    for (int i = 1; i <= n - 2; ++i) grade.triples += support.supported(i, i + 2, J - 1);
    const std::int64_t m = floor_div(read_length, k);
    if (window_test(support, n, m - 1, J - 1)) {
        grade.good = true;
        on_message(CoverageMessage::good);
    }
    if (window_test(support, n, m, J - 4) && grade.good) {
        grade.excellent = true;
        grade.good = false;
        on_message(CoverageMessage::excellent);
    }
    if (window_test(support, n, m - 2, J - 1) && !grade.good && !grade.excellent) {
        grade.fair = true;
        on_message(CoverageMessage::fair);
    }
    return grade;
}

}  // namespace genestitch
