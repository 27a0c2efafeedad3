#include "report/output_files.hpp"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "io/output_file.hpp"
#include "report/answers.hpp"
#include "report/html_report.hpp"
#include "report/mutation_summary.hpp"
#include "report/variant_file.hpp"

namespace genestitch {

namespace {

// Writes one output whole, keeping the first failure of the round for the caller to throw once
// every other output has had its turn.
void write_output(const Session& session, std::string_view name,
                  const std::function<std::string()>& render, std::exception_ptr& first_failure) {
    try {
        session.files().replace_whole(name, [&](OutputFile& out) { out.write(render()); });
    } catch (const std::exception&) {
        if (!first_failure) first_failure = std::current_exception();
    }
}

}  // namespace

void write_report(Session& session, const RunReport& report) {
    // Worked out once for the page and the file: a deep gene has thousands of records.
    std::optional<RunAnswers> answers;
    if (!report.extract_only) answers.emplace(report);
    std::exception_ptr first_failure;
    write_output(
        session, kReportName, [&] { return render_report(report, answers ? &*answers : nullptr); },
        first_failure);
    write_output(
        session, kMutationSummaryName, [&] { return render_mutation_summary(report); },
        first_failure);
    std::string variants;
    write_output(
        session, kVariantFileName,
        [&] {
            variants = render_variant_file(report);
            return variants;
        },
        first_failure);
    if (!variants.empty()) {
        try {
            write_compressed_variant_file(session.files(), variants);
        } catch (const std::exception&) {
            if (!first_failure) first_failure = std::current_exception();
        }
    }
    if (answers)
        write_output(
            session, kConclusionSequencesName,
            [&] { return render_conclusion_sequences(report, *answers); }, first_failure);
    if (first_failure) std::rethrow_exception(first_failure);
}

}  // namespace genestitch
