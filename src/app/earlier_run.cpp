#include "app/earlier_run.hpp"

#include <algorithm>
#include <iterator>

#include "app/run_log.hpp"
#include "reads/extraction_files.hpp"
#include "report/answers.hpp"
#include "report/html_report.hpp"
#include "report/mutation_summary.hpp"
#include "report/variant_file.hpp"
#include "results/result_table.hpp"
#include "sample/alignment_file.hpp"
#include "sample/reference_file.hpp"

namespace genestitch {

namespace {

// A run leaves these whatever it found, so any of them tells that a run was here.
constexpr std::string_view kAlwaysLeft[] = {kRunLogName, kReliableResultsName, kAllResultsName};

// Every result file a run may leave, the ones above included; the compressed VCF and its index,
// which a later version writes, move with them, so that no result of an earlier run is left
// beside this one's.
constexpr std::string_view kResultFiles[] = {
    kRunLogName,
    kReliableResultsName,
    kAllResultsName,
    kReportName,
    kMutationSummaryName,
    kVariantFileName,
    kCompressedVariantFileName,
    kVariantIndexName,
    kConclusionSequencesName,
    kAlignmentFileName,
    kAlignmentIndexName,
    kReferenceFileName,
    kReferenceIndexName,
};

// A folder at a result file's name was never written by a run: it stays, and fails this one.
bool is_left_file(const Workspace& files, std::string_view name) {
    return files.exists(name) && !files.is_folder(name);
}

std::string kept_name(std::string_view name) {
    std::string kept(kEarlierRunFolderName);
    kept += '/';
    kept += name;
    return kept;
}

}  // namespace

void keep_earlier_results(const Workspace& files) {
    const bool run_was_here =
        std::any_of(std::begin(kAlwaysLeft), std::end(kAlwaysLeft),
                    [&](std::string_view name) { return is_left_file(files, name); });
    if (!run_was_here) return;
    files.make_folder_afresh(kEarlierRunFolderName);
    for (const std::string_view name : kResultFiles)
        if (is_left_file(files, name)) files.rename(name, kept_name(name));
}

void remove_leftover_temporaries(const Workspace& files) {
    constexpr std::string_view kTemporary = ".tmp";
    for (const std::string& name : files.list_names()) {
        if (!name.ends_with(kTemporary)) continue;
        const std::string_view output =
            std::string_view(name).substr(0, name.size() - kTemporary.size());
        const bool ours = is_extraction_output_name(output) ||
                          std::find(std::begin(kResultFiles), std::end(kResultFiles), output) !=
                              std::end(kResultFiles);
        if ((ours || name == kAlignmentSpillName) && !files.is_folder(name)) files.remove(name);
    }
}

}  // namespace genestitch
