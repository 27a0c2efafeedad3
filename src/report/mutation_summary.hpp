#pragma once
#include <string>
#include <string_view>

#include "report/run_report.hpp"

namespace genestitch {

inline constexpr std::string_view kMutationSummaryName = "00_突变汇总.tsv";

// One row per sample × gene × allele its reads show from the floor on (kAlleleFloorReads and
// kAlleleFloorShare), as its pileup counts them and the verdict judges them, tab-separated under
// one header row, in UTF-8 with a byte-order mark, so that a spreadsheet shows the Chinese right;
// 切片写法 is what the slices wrote of the same change, where they wrote it.
std::string render_mutation_summary(const RunReport& report);

}  // namespace genestitch
