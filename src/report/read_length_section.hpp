#pragma once
#include <string>

#include "report/run_report.hpp"

namespace genestitch {

// The report's account of each file's read length in each pass: the hit reads' lengths, the
// length in effect and where it came from, the linked reads it keeps, for auto the pairs each
// read length confirms in the sample, and a warning when many reads cannot hold two slices side
// by side.
std::string read_length_section(const RunReport& report);

}  // namespace genestitch
