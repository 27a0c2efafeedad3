#pragma once
#include <string>
#include <string_view>

#include "report/run_report.hpp"
#include "session/session.hpp"

namespace genestitch {

inline constexpr std::string_view kReportName = "00_报告.html";

// The report as one self-contained HTML page: inline CSS and SVG, no script, nothing loaded.
std::string render_report(const RunReport& report);

// Writes the report whole, and the mutation table beside it: each into a .tmp file first, then
// renamed over the last one. A report that cannot be written costs one warning in the run (the
// first failure's) and nothing else.
void write_report(Session& session, RunReport& report);

}  // namespace genestitch
