#pragma once
#include <ostream>

#include "io/workspace.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "reads/hit_collector.hpp"
#include "reads/read_length.hpp"
#include "reference/genetic_codes.hpp"

namespace genestitch {

// The exit status of a run: done (both passes, or the extract-only finish), or stopped at an input
// problem or a failure.
inline constexpr int kRunDone = 0;
inline constexpr int kRunFailed = 1;

// What the command line asks of a run beyond its folder; the default is the run without options.
struct RunOptions {
    Strands strands = Strands::forward;
    // Genes analysed side by side; 0: as many as the machine runs at once (see gene_pipeline.hpp).
    unsigned genes_at_once = 0;
    // How the read-length question is answered (--read-length).
    ReadLengthAnswer read_length;
    // What codons are translated with (--genetic-code): the standard code unless chosen.
    GeneticCode genetic_code;
    // Threads each of the run's split steps (genes side by side, reads placed, and where more
    // than one the reads matched) may use at once (--threads); 0: one per processor the machine
    // runs side by side, the reads matched on the reading thread.
    unsigned threads = 0;
};

// The whole run in the working folder, both passes, every stop; returns its exit status.
// Progress of long work goes to `progress_to` when `progress_shown`.
int run_genestitch(Console& console, Workspace& files, Clock& clock, std::ostream& progress_to,
                   bool progress_shown, const RunOptions& options = {});
// The same, showing no progress.
int run_genestitch(Console& console, Workspace& files, Clock& clock);

}  // namespace genestitch
