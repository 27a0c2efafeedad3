#include "app/clean_data_source.hpp"

#include <optional>

namespace genestitch {

CleanDataSource::CleanDataSource(Session& session, const InputFiles& inputs,
                                 InputVersions& versions, NextPassReads* next_pass,
                                 RunEvidence* evidence, Pass pass)
    : session_(session),
      inputs_(inputs),
      versions_(versions),
      next_pass_(next_pass),
      evidence_(evidence),
      pass_(pass) {}

CleanDataFile CleanDataSource::take(std::size_t i, HitCollector& collector) {
    const bool first = pass_.kind == PassKind::first;
    const bool last = i + 1 == inputs_.clean_numbers.size();
    auto input =
        open_chosen_file(session_, inputs_.name(inputs_.clean_numbers[i]), FileRole::clean_data);
    versions_.opened(session_, *input);
    const KeptReads* kept = !first && next_pass_
                                ? next_pass_->kept_for(i, *input, *pass_.genes, pass_.table->k)
                                : nullptr;
    // Compressed input is being inflated ahead, into buffers the search of kept reads would hold
    // through the analysis.
    if (kept) input.reset();
    std::optional<NextPassSearch> ahead;
    if (first && next_pass_) ahead.emplace(next_pass_->ahead_of(*input));
    std::unique_ptr<EvidenceReads> evidence;
    if (first && evidence_) evidence = evidence_->reads_of_file(input->name());
    CleanDataFile file =
        kept ? take_kept(i, *kept, collector)
             : read_clean_data(session_, std::move(input), collector, pass_.extract_only,
                               ahead ? &*ahead : nullptr, evidence.get(), pass_.threads);
    if (!kept) versions_.check(session_, file.name, ChangeSeen::after_reading);
    // The verification pass's search of the kept reads it takes next goes on while these genes
    // are analysed: one file's at a time, as each holds its hit reads until its turn.
    if (next_pass_ && (!first || last)) next_pass_->search_ahead(first ? 0 : i + 1);
    return file;
}

void CleanDataSource::done(std::size_t i) {
    if (!next_pass_) return;
    if (pass_.kind == PassKind::verification)
        next_pass_->release(i);
    else
        next_pass_->hits_gone(i);
}

// The verification pass's search of the i-th file's kept reads: as the first pass left it, or
// done now.
CleanDataFile CleanDataSource::take_kept(std::size_t i, const KeptReads& kept,
                                         HitCollector& collector) {
    std::optional<CleanDataFile> searched = next_pass_->searched_ahead(i);
    return searched ? report_kept_clean_data(session_, std::move(*searched))
                    : read_kept_clean_data(session_, kept, collector);
}

}  // namespace genestitch
