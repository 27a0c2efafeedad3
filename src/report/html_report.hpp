#pragma once
#include <string>
#include <string_view>

#include "report/run_report.hpp"
#include "session/session.hpp"

namespace genestitch {

inline constexpr std::string_view kReportName = "00_报告.html";

// The report as one self-contained HTML page: inline CSS and SVG, no script, nothing loaded.
std::string render_report(const RunReport& report);

// Writes the report whole, and the mutation table, the VCF and the conclusion sequences beside it:
// each into a .tmp file first, then renamed over the last one. Each is written even when another
// fails; the first failure is thrown after all of them, naming its own file.
void write_report(Session& session, const RunReport& report);

}  // namespace genestitch
