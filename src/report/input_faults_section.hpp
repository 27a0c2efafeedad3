#pragma once
#include <string>

#include "report/run_report.hpp"

namespace genestitch {

// The clean-data files whose records were not whole: the file that ends inside its last record
// and the reads whose quality line is not as long as the read, per file. Empty when every record
// was whole.
std::string input_faults_section(const RunReport& report);

}  // namespace genestitch
