#pragma once
#include <string>
#include <string_view>

#include "report/run_report.hpp"

namespace genestitch {

inline constexpr std::string_view kMutationSummaryName = "00_突变汇总.tsv";

// One row per sample × gene × pass × mutation, tab-separated under one header row, in UTF-8 with a
// byte-order mark, so that a spreadsheet shows the Chinese right. A sample's mutant and reference
// reads are summed over its files (samples.hpp); 文件 names them, joined by " + ".
std::string render_mutation_summary(const RunReport& report);

}  // namespace genestitch
