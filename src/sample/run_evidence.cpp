/*
 * Turns batches of reads into one pileup set per sample and one alignment file for all. A file's
 * sink numbers the fragments of each batch and gives it to an ordered pool; workers place the
 * reads side by side, and the results are then counted one batch at a time into the sample's
 * builder and the alignment. Samples, builders, fragment maps and next fragment numbers are
 * parallel lists under one sample index. Files must be handed over before finish(), which drains
 * the pool and completes the pileups that alleles() reads.
 */
#include "sample/run_evidence.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/hashing.hpp"
#include "evidence/gene_track.hpp"
#include "method/parameters.hpp"
#include "platform/memory_block.hpp"
#include "sample/contig_names.hpp"
#include "sample/reference_file.hpp"

namespace genestitch {

namespace {

// Pairs names and sequences by index, so `genes` must be in the order of the table's genes.
std::vector<AlignmentContig> contigs_of(const SliceTable& table,
                                        const std::vector<std::string>& genes) {
    std::vector<std::string_view> ids;
    for (const GeneSlices& gene : table.genes) ids.push_back(gene.gene_id);
    std::vector<std::string> names = contig_names(ids);
    std::vector<AlignmentContig> contigs;
    for (std::size_t g = 0; g < genes.size(); ++g)
        contigs.push_back({std::move(names[g]), genes[g]});
    return contigs;
}

std::vector<std::string> names_of(const std::vector<Sample>& samples) {
    std::vector<std::string> names;
    for (const Sample& s : samples) names.push_back(s.name);
    return names;
}

// Phred scores of a quality line of the usual +33 encoding, in the placed strand's order.
void scores_of(std::string_view quality, bool reverse, std::vector<std::uint8_t>& out) {
    out.clear();
    // '!' (33) gives 0 and 'I' (73) gives 40; the clamp keeps characters outside the range from
    // wrapping in the 8-bit score.
    for (const char c : quality)
        out.push_back(static_cast<std::uint8_t>(std::clamp(static_cast<int>(c) - 33, 0, 93)));
    if (reverse) std::reverse(out.begin(), out.end());
}

// hardware_concurrency() may return 0 when the count is unknown; the lower bound still leaves one
// placing thread.
std::size_t placing_threads(unsigned threads) {
    return std::clamp<std::size_t>(threads != 0 ? threads : std::thread::hardware_concurrency(), 1,
                                   kMostPlacingThreads);
}

}  // namespace

// Members initialise in the order the class declares them: the contigs need the genes, and the
// fragment lists take their size from samples_, which is already moved in by then.
RunEvidence::RunEvidence(const SliceTable& table, std::vector<Sample> samples,
                         const Workspace* spill_in, unsigned threads)
    : table_(table),
      genes_(gene_sequences(table_)),
      contigs_(contigs_of(table_, genes_)),
      samples_(std::move(samples)),
      fragments_(samples_.size()),
      next_fragment_(samples_.size(), 0),
      alignment_(contigs_, names_of(samples_)),
      slices_(std::make_unique<HitCollector>(table_, /*keep_marked_text=*/false, Strands::both)) {
    std::vector<std::string_view> genes(genes_.begin(), genes_.end());
    for (std::size_t s = 0; s < samples_.size(); ++s) builders_.emplace_back(genes);
    if (spill_in) alignment_.spill_to(*spill_in);
    const std::size_t placing = placing_threads(threads);
    for (std::size_t t = 0; t < placing; ++t)
        placers_.push_back(std::make_unique<ReadPlacer>(table_, genes_, *slices_));
    // Comes last because the workers index placers_ by their own number, so that list must be full
    // and stay unchanged while they run.
    pool_ = std::make_unique<OrderedPool<Batch, Placed>>(
        static_cast<unsigned>(placing), kEvidenceBatchesAhead,
        [this](Batch& batch, unsigned worker) { return place(batch, worker); },
        [this](Placed& placed) { count(placed); });
}

// pool_ is the last member declared and so the first destroyed, while the placers, builders and
// alignment its callbacks use still exist.
RunEvidence::~RunEvidence() = default;

std::size_t RunEvidence::sample_of(std::string_view file_name) {
    for (std::size_t s = 0; s < samples_.size(); ++s)
        if (std::find(samples_[s].files.begin(), samples_[s].files.end(), file_name) !=
            samples_[s].files.end())
            return s;
    // A name typed in place of a file that could not be opened: a sample of its own. Batches
    // before it are counted first, so no thread sees the lists grow.
    pool_->finish();
    // Each parallel list grows by one here; leaving one out would break the shared sample index.
    samples_.push_back({std::string(file_name), {std::string(file_name)}});
    builders_.emplace_back(std::vector<std::string_view>(genes_.begin(), genes_.end()));
    fragments_.emplace_back();
    next_fragment_.push_back(0);
    alignment_.add_read_group(samples_.back().name);
    return samples_.size() - 1;
}

std::uint32_t RunEvidence::fragment_of(std::size_t sample, std::string_view name) {
    // try_emplace keeps the number of a name already seen, so the second mate gets the first
    // one's: after names a and b took 0 and 1, a in the mate file gets 0 again.
    const auto [at, fresh] =
        fragments_[sample].try_emplace(hashing::hash_text(name), next_fragment_[sample]);
    if (fresh) ++next_fragment_[sample];
    return at->second;
}

// Mate 0 marks a sample with a single file. The sink is held by pointer in sinks_, so its address
// stays the same while later files lengthen the list.
std::unique_ptr<EvidenceReads> RunEvidence::reads_of_file(std::string file_name) {
    const std::size_t sample = sample_of(file_name);
    const bool paired = samples_[sample].files.size() > 1;
    const auto mate = static_cast<std::uint8_t>(paired ? mate_number(file_name) : 0);
    sinks_.push_back(std::make_unique<FileReads>(*this, sample, mate));
    return std::make_unique<EvidenceReads>(table_, *sinks_.back());
}

void RunEvidence::FileReads::take(EvidenceBatch reads) {
    // Fragments are numbered in file order, by the one thread at a time that hands batches on
    // (the reading thread, or with --threads the one giving a matched block on); the placing is
    // the threads'.
    Batch batch{sample_, mate_, evidence_.samples_[sample_].name, std::move(reads), {}};
    // fragments[i] belongs to reads[i]. Both ways of numbering draw on the sample's one counter,
    // so a lone read never gets a number that a named fragment holds.
    batch.fragments.resize(batch.reads.size());
    // Reads of a file without a mate file are fragments of their own, whatever their names.
    for (std::size_t i = 0; i < batch.reads.size(); ++i)
        batch.fragments[i] =
            mate_ == 0 ? evidence_.next_fragment_[sample_]++
                       : evidence_.fragment_of(sample_, fragment_name(batch.reads[i].header));
    evidence_.pool_->give(std::move(batch));
}

// Runs on several workers at once: each uses its own placer and fills its own EncodedReads, so
// only the recycling at the end needs a lock.
RunEvidence::Placed RunEvidence::place(Batch& batch, unsigned worker) {
    Placed placed_batch{batch.sample, std::make_unique<EncodedReads>(contigs_)};
    EncodedReads& out = *placed_batch.reads;
    ReadPlacer& placer = *placers_[worker];
    std::vector<GenePlacement> placements;
    std::vector<std::uint8_t> qualities;
    for (std::size_t i = 0; i < batch.reads.size(); ++i) {
        const EvidenceRead& read = batch.reads[i];
        placer.place(read, placements);
        if (placements.empty()) continue;
        // Judged from all the read's placements together, but given to the first alone: a read
        // placed on three genes yields one primary record with this quality and two secondary ones
        // with 0.
        const std::uint8_t quality = mapping_quality(placements);
        for (std::size_t p = 0; p < placements.size(); ++p) {
            const GenePlacement& placed = placements[p];
            scores_of(read.quality, placed.reverse, qualities);
            AlignedRead aligned;
            aligned.placed = {
                placed.gene,           placed.placement.gene_start,         placed.reverse,
                batch.fragments[i],    placer.strand(read, placed.reverse), qualities,
                placed.placement.cigar};
            aligned.name = fragment_name(read.header);
            aligned.sample = static_cast<std::uint32_t>(batch.sample);
            aligned.mate = batch.mate;
            aligned.secondary = p > 0;
            aligned.mapping_quality = p == 0 ? quality : 0;
            out.add(aligned, batch.read_group);
        }
    }
    // Must follow the last use of the batch's reads, since the reading thread may refill the
    // storage as soon as it is back on the list.
    recycle(std::move(batch.reads));
    return placed_batch;
}

EvidenceBatch RunEvidence::spare_batch() {
    std::lock_guard lock(spare_mutex_);
    if (spare_.empty()) return {};
    EvidenceBatch batch = std::move(spare_.back());
    spare_.pop_back();
    return batch;
}

void RunEvidence::recycle(EvidenceBatch batch) {
    // Cleared before the lock is taken, so that other threads wait only for the push.
    batch.clear();
    std::lock_guard lock(spare_mutex_);
    spare_.push_back(std::move(batch));
}

// One batch after another, in file order: the pileups count the reads of every thread as one.
void RunEvidence::count(Placed& placed) {
    PileupBuilder& builder = builders_[placed.sample];
    placed.reads->for_each_primary([&](const PlacedRead& read) { builder.add(read); });
    // Moves the encoded reads away, so the pileup has to count them first.
    alignment_.append(std::move(*placed.reads));
}

void RunEvidence::finish() {
    finish_placing();
}

// Runs once: the reset pool marks the work as done, and a second call returns with the pileups
// untouched.
void RunEvidence::finish_placing() {
    if (!pool_) return;
    pool_->finish();
    // The placing is over: its threads, placers and batches go before the genes' analysis needs
    // the memory.
    pool_.reset();
    // The order follows use: the pool's workers call the placers, and the placers were built on
    // the slices, so each goes before what it depends on.
    placers_.clear();
    slices_.reset();
    std::vector<EvidenceBatch>().swap(spare_);
    pileups_.clear();
    for (PileupBuilder& builder : builders_) pileups_.push_back(builder.finish());
    give_back_free_heap();
}

// Sample s and gene g land at s * genes + g: with three genes, sample 1's gene 2 is entry 5. The
// entries point into pileups_ and builders_, so they must not outlive this object. Before finish()
// the result is empty.
std::vector<GeneAlleles> RunEvidence::alleles() const {
    std::vector<GeneAlleles> out;
    for (std::size_t s = 0; s < pileups_.size(); ++s)
        for (std::size_t g = 0; g < genes_.size(); ++g) {
            out.push_back({samples_[s].name, std::string(table_.genes[g].gene_id), genes_[g],
                           allele_calls(pileups_[s][g], genes_[g]), &pileups_[s][g], &builders_[s],
                           static_cast<std::uint32_t>(g)});
            refuse_copies_of_one_read(out.back());
        }
    return out;
}

void RunEvidence::forget_reads(std::vector<GeneAlleles>& alleles) {
    // The pointers are cleared before the builders drop their reads, so no entry still leads to
    // them.
    for (GeneAlleles& gene : alleles) gene.reads = nullptr;
    for (PileupBuilder& builder : builders_) builder.forget_reads();
    give_back_free_heap();
}

void RunEvidence::write(const Workspace& files, std::string_view version) {
    alignment_.write(files, version);
    // Uses the same contigs the alignment was constructed with, which keeps names and sequences
    // alike in both files.
    write_reference_file(files, contigs_);
}

}  // namespace genestitch
