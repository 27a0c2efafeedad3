#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io/workspace.hpp"
#include "reads/evidence_reads.hpp"
#include "reference/slices.hpp"
#include "sample/alignment_file.hpp"
#include "sample/pileup.hpp"
#include "sample/placement.hpp"
#include "sample/samples.hpp"

namespace genestitch {

// The evidence of every sample of a run: each read that holds a slice of a gene, from any file of
// the sample and on either strand, placed on its gene; mates (same fragment, two files of one
// sample) known by their names; one pileup per sample, and the alignment file of them all with
// the reference it names. Built from the first pass's reads, which the 18-nt slices find most of.
class RunEvidence {
  public:
    // `threads`: the threads that may place one file's reads at once, 0 for one per processor.
    RunEvidence(const SliceTable& table, std::vector<Sample> samples, unsigned threads = 0);
    // Where the next file's reading keeps the reads to place: over this evidence's own copy of the
    // slices, which outlives any placing still under way.
    std::unique_ptr<EvidenceReads> reads_of_next_file() const {
        return std::make_unique<EvidenceReads>(table_);
    }
    // Places the reads of one clean-data file, known by its name in effect, on threads of their
    // own while the run goes on; the file before is placed first.
    void add_file(std::string file_name, std::unique_ptr<EvidenceReads> reads);
    // Every file placed, and the pileups complete: mates are counted once per fragment from here
    // on.
    void finish();
    // Writes the alignment file with its index and the reference file with its own, each whole.
    void write(const Workspace& files, std::string_view version);

    const std::vector<Sample>& samples() const { return samples_; }
    // One per gene of the table, after finish().
    const std::vector<GenePileup>& pileup(std::size_t sample) const { return pileups_[sample]; }
    const std::vector<AlignmentContig>& contigs() const { return contigs_; }
    std::size_t placed_reads() const { return alignment_.reads(); }

  private:
    std::size_t sample_of(std::string_view file_name);
    std::uint32_t fragment_of(std::size_t sample, std::string_view name);
    void place_file(std::size_t sample, std::uint8_t mate, const EvidenceReads& reads);
    AlignmentFile place_reads(std::size_t sample, std::uint8_t mate, const EvidenceReads& reads,
                              const std::vector<std::uint32_t>& fragments, std::size_t from,
                              std::size_t to) const;

    SliceTable table_;  // shares the slices' storage with the pass's table
    std::vector<std::string> genes_;
    std::vector<AlignmentContig> contigs_;
    std::vector<Sample> samples_;
    std::vector<PileupBuilder> builders_;
    std::vector<std::vector<GenePileup>> pileups_;
    // Per sample: the fragment of each mate's name, and the next fragment's number.
    std::vector<std::unordered_map<std::uint64_t, std::uint32_t>> fragments_;
    std::vector<std::uint32_t> next_fragment_;
    AlignmentFile alignment_;
    std::size_t placing_threads_;
    std::future<void> placing_;  // the file being placed
};

}  // namespace genestitch
