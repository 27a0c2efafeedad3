#pragma once
#include <cstddef>
#include <vector>

#include "app/gene_analysis.hpp"
#include "evidence/gene_track.hpp"
#include "results/result_files.hpp"
#include "results/result_table.hpp"
#include "session/session.hpp"

namespace genestitch {

// How many genes are analysed at once: one per thread the run may use (one per processor the
// machine runs side by side, unless told), at most this many (each gene in flight holds its
// working copy of the reads and up to kHeldBytesPerGene of output).
inline constexpr unsigned kMostGenesAtOnce = 4;
// What a gene may say before it waits for its output to be written out, and what the genes
// ahead of their turn may say together. Deep coverage has a gene say tens of megabytes, so the
// bound per gene is large enough that the genes ahead rarely wait for the turn before theirs; the
// shared bound keeps a slow turn from having every gene ahead hold its whole limit.
inline constexpr std::size_t kHeldBytesPerGene = std::size_t{16} << 20;
inline constexpr std::size_t kHeldBytesAhead = std::size_t{24} << 20;

// `threads`: the threads the run may use side by side, 0 for one per processor.
unsigned genes_at_once(unsigned threads);

// Analyses one file's genes, `at_once` of them side by side (1: one after another on this
// thread). The session and the run's result table get what each gene says and records in gene
// order: the same, byte for byte, as one gene after another. Returns the genes' tracks in order.
std::vector<GeneTrack> analyse_genes(Session& session, const std::vector<GeneInFile>& genes,
                                     ResultTable& results, ResultFiles& files, unsigned at_once);

}  // namespace genestitch
