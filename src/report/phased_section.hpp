#pragma once
#include <string>

#include "report/run_report.hpp"

namespace genestitch {

// The section that leads the page once the samples' reads are placed: per sample and gene with a
// real allele, the molecules its fragments show with their shares, or, where the fragments cannot
// tell which changes go together, the changes with their own shares and the word that they
// cannot.
std::string phased_section(const RunReport& report);

}  // namespace genestitch
