#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/ordered_pool.hpp"
#include "io/workspace.hpp"
#include "reads/evidence_reads.hpp"
#include "reference/slices.hpp"
#include "sample/alignment_file.hpp"
#include "sample/allele_calls.hpp"
#include "sample/pileup.hpp"
#include "sample/placement.hpp"
#include "sample/samples.hpp"

namespace genestitch {

// The evidence of every sample of a run: each read that holds a slice of a gene, from any file of
// the sample and on either strand, placed on its gene; mates (same fragment, two files of one
// sample) known by their names; one pileup per sample, and the alignment file of them all with
// the reference it names. Built from the first pass's reads, which the 18-nt slices find most of.
// Reads are placed batch by batch on threads of their own while their file is still read, and
// counted in file order, so that the pileups and the file are the same however the threads ran.
class RunEvidence {
  public:
    // With `spill_in`, the placed reads wait for the alignment file in a temporary file there
    // (kAlignmentSpillName) instead of in memory. `threads`: the threads that may place reads at
    // once, 0 for one per processor.
    RunEvidence(const SliceTable& table, std::vector<Sample> samples,
                const Workspace* spill_in = nullptr, unsigned threads = 0);
    ~RunEvidence();
    // Where the next file's reading, known by that file's name, hands its reads to be placed.
    std::unique_ptr<EvidenceReads> reads_of_file(std::string file_name);
    // Every file placed, and the pileups complete: mates are counted once per fragment from here
    // on.
    void finish();
    // Writes the alignment file with its index and the reference file with its own, each whole.
    void write(const Workspace& files, std::string_view version);

    const std::vector<Sample>& samples() const { return samples_; }
    // One per gene of the table, after finish().
    const std::vector<GenePileup>& pileup(std::size_t sample) const { return pileups_[sample]; }
    // Every sample's genes with the alleles their pileups judge, sample by sample in the genes'
    // order, after finish().
    std::vector<GeneAlleles> alleles() const;
    // The reads behind the pileups go, and `alleles` (from alleles()) no longer name them: for
    // once the phasing has read them.
    void forget_reads(std::vector<GeneAlleles>& alleles);
    std::size_t placed_reads() const { return alignment_.reads(); }

  private:
    // A batch of one file's reads with what their placing needs to know of the file.
    struct Batch {
        std::size_t sample = 0;
        std::uint8_t mate = 0;
        std::string read_group;
        EvidenceBatch reads;
        std::vector<std::uint32_t> fragments;  // one a read
    };
    // The reads of one file of a sample, handed on to the placing threads.
    class FileReads : public EvidenceSink {
      public:
        FileReads(RunEvidence& evidence, std::size_t sample, std::uint8_t mate)
            : evidence_(evidence), sample_(sample), mate_(mate) {}
        void take(EvidenceBatch batch) override;
        EvidenceBatch empty_batch() override { return evidence_.spare_batch(); }

      private:
        RunEvidence& evidence_;
        std::size_t sample_;
        std::uint8_t mate_;
    };

    // A batch's reads as the alignment file keeps them.
    struct Placed {
        std::size_t sample = 0;
        std::unique_ptr<EncodedReads> reads;
    };

    std::size_t sample_of(std::string_view file_name);
    std::uint32_t fragment_of(std::size_t sample, std::string_view name);
    Placed place(Batch& batch, unsigned worker);
    EvidenceBatch spare_batch();
    void recycle(EvidenceBatch batch);
    void count(Placed& placed);
    void finish_placing();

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
    std::unique_ptr<HitCollector> slices_;              // both strands, for every placer
    std::vector<std::unique_ptr<ReadPlacer>> placers_;  // one a placing thread
    std::vector<std::unique_ptr<FileReads>> sinks_;
    std::mutex spare_mutex_;
    std::vector<EvidenceBatch> spare_;  // placed batches, cleared, for the reading to fill again
    std::unique_ptr<OrderedPool<Batch, Placed>> pool_;
};

}  // namespace genestitch
