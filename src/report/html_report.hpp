#pragma once
#include <string>
#include <string_view>

#include "report/answers.hpp"
#include "report/run_report.hpp"

namespace genestitch {

inline constexpr std::string_view kReportName = "00_报告.html";

// The report as one self-contained HTML page: inline CSS and SVG, no script, nothing loaded.
std::string render_report(const RunReport& report);
// The same with the conclusions worked out already (none for an extract-only run).
std::string render_report(const RunReport& report, const RunAnswers* answers);

}  // namespace genestitch
