#pragma once
#include <string>

#include "report/answers.hpp"
#include "report/run_report.hpp"

namespace genestitch {

// The section that leads the page once the samples' reads are placed: per sample and gene the
// molecules of the answer with their shares, proteins and the verification pass's word, or,
// where the fragments cannot tell which changes go together, the changes with their own shares
// and the blocks the fragments tie; beside it the reliable file's records the answer does not
// hold, and why.
std::string answer_section(const RunReport& report, const RunAnswers& answers);

}  // namespace genestitch
