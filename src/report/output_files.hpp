#pragma once
#include "report/run_report.hpp"
#include "session/session.hpp"

namespace genestitch {

// Writes the report whole, and the mutation table, the VCF and the conclusion sequences beside it:
// each into a .tmp file first, then renamed over the last one. Each is written even when another
// fails; the first failure is thrown after all of them, naming its own file.
void write_report(Session& session, const RunReport& report);

}  // namespace genestitch
