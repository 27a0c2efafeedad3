#pragma once
#include <string_view>

#include "results/result_table.hpp"

namespace genestitch {

// How well the reads cover an assembly, by its window tests; `none` when no window test holds.
enum class CoverageLevel { none, fair, good, excellent };

// The one cascade that grades the reference and every mutant: good when the good windows hold,
// excellent instead when the excellent windows hold as well, fair only when neither. `reached`
// hears every level as it is reached, so a gene can be told good and then excellent. The tests
// are called in that order, and only where their answer counts.
template <typename GoodTest, typename ExcellentTest, typename FairTest, typename Reached>
CoverageLevel grade_in_cascade(const GoodTest& good, const ExcellentTest& excellent,
                               const FairTest& fair, const Reached& reached) {
    CoverageLevel level = CoverageLevel::none;
    if (good()) {
        level = CoverageLevel::good;
        reached(level);
        if (excellent()) {
            level = CoverageLevel::excellent;
            reached(level);
        }
    } else if (fair()) {
        level = CoverageLevel::fair;
        reached(level);
    }
    return level;
}

// The record's grade text; `otherwise` where no window test holds.
inline std::string_view level_label(CoverageLevel level, std::string_view otherwise) {
    switch (level) {
        case CoverageLevel::excellent:
            return kExcellent;
        case CoverageLevel::good:
            return kGood;
        case CoverageLevel::fair:
            return kFair;
        case CoverageLevel::none:
            break;
    }
    return otherwise;
}

}  // namespace genestitch
