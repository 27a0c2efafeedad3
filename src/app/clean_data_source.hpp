#pragma once
#include <cstddef>

#include "app/discovery.hpp"
#include "app/input_versions.hpp"
#include "reads/clean_data_reader.hpp"
#include "reads/hit_collector.hpp"
#include "reads/next_pass_reads.hpp"
#include "reference/reference_reader.hpp"
#include "reference/slices.hpp"
#include "results/result_table.hpp"
#include "sample/run_evidence.hpp"
#include "session/session.hpp"

namespace genestitch {

// Where a pass takes each clean-data file from. The first pass reads it, while the next pass's
// search runs beside it and the samples' evidence takes its reads; the verification pass takes
// the reads the first pass kept of it where they stand for it (searched ahead while the genes
// before are analysed), and reads it again where they do not. Neither the next pass's reads nor
// the evidence is needed (extract-only mode runs without them).
class CleanDataSource {
  public:
    struct Pass {
        PassKind kind = PassKind::first;
        const ReferenceGenes* genes = nullptr;
        const SliceTable* table = nullptr;
        bool extract_only = false;
        MatchingThreads threads;
    };
    CleanDataSource(Session& session, const InputFiles& inputs, InputVersions& versions,
                    NextPassReads* next_pass, RunEvidence* evidence, Pass pass);

    // The i-th file's hit reads and what the reading found of it.
    CleanDataFile take(std::size_t i, HitCollector& collector);
    // The i-th file's genes are analysed: what was held for them goes.
    void done(std::size_t i);

  private:
    CleanDataFile take_kept(std::size_t i, const KeptReads& kept, HitCollector& collector);

    Session& session_;
    const InputFiles& inputs_;
    InputVersions& versions_;
    NextPassReads* next_pass_;
    RunEvidence* evidence_;
    Pass pass_;
};

}  // namespace genestitch
