#include "sample/run_evidence.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "base/hashing.hpp"
#include "evidence/gene_track.hpp"
#include "method/parameters.hpp"
#include "sample/contig_names.hpp"
#include "sample/reference_file.hpp"

namespace genestitch {

namespace {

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
    for (const char c : quality)
        out.push_back(static_cast<std::uint8_t>(std::clamp(static_cast<int>(c) - 33, 0, 93)));
    if (reverse) std::reverse(out.begin(), out.end());
}

// A thread's share of a file is worth its start-up only from so many reads on.
constexpr std::size_t kFewestReadsAThread = 4096;

std::size_t placing_threads(unsigned threads) {
    return std::clamp<std::size_t>(threads != 0 ? threads : std::thread::hardware_concurrency(), 1,
                                   kMostPlacingThreads);
}

}  // namespace

RunEvidence::RunEvidence(const SliceTable& table, std::vector<Sample> samples, unsigned threads)
    : table_(table),
      genes_(gene_sequences(table_)),
      contigs_(contigs_of(table_, genes_)),
      samples_(std::move(samples)),
      fragments_(samples_.size()),
      next_fragment_(samples_.size(), 0),
      alignment_(contigs_, names_of(samples_)),
      placing_threads_(placing_threads(threads)) {
    std::vector<std::string_view> genes(genes_.begin(), genes_.end());
    for (std::size_t s = 0; s < samples_.size(); ++s) builders_.emplace_back(genes);
}

std::size_t RunEvidence::sample_of(std::string_view file_name) {
    for (std::size_t s = 0; s < samples_.size(); ++s)
        if (std::find(samples_[s].files.begin(), samples_[s].files.end(), file_name) !=
            samples_[s].files.end())
            return s;
    // A name typed in place of a file that could not be opened: a sample of its own.
    samples_.push_back({std::string(file_name), {std::string(file_name)}});
    builders_.emplace_back(std::vector<std::string_view>(genes_.begin(), genes_.end()));
    fragments_.emplace_back();
    next_fragment_.push_back(0);
    alignment_.add_read_group(samples_.back().name);
    return samples_.size() - 1;
}

std::uint32_t RunEvidence::fragment_of(std::size_t sample, std::string_view name) {
    const auto [at, fresh] =
        fragments_[sample].try_emplace(hashing::hash_text(name), next_fragment_[sample]);
    if (fresh) ++next_fragment_[sample];
    return at->second;
}

void RunEvidence::add_file(std::string file_name, std::unique_ptr<EvidenceReads> reads) {
    if (placing_.valid()) placing_.get();
    const std::size_t sample = sample_of(file_name);
    const bool paired = samples_[sample].files.size() > 1;
    const auto mate = static_cast<std::uint8_t>(paired ? mate_number(file_name) : 0);
    placing_ = std::async(std::launch::async, [this, sample, mate, reads = std::move(reads)] {
        place_file(sample, mate, *reads);
    });
}

void RunEvidence::place_file(std::size_t sample, std::uint8_t mate, const EvidenceReads& reads) {
    // Fragments are numbered in file order on this thread; the placing itself is split.
    std::vector<std::uint32_t> fragments(reads.size());
    // Reads of a file without a mate file are fragments of their own, whatever their names.
    for (std::size_t i = 0; i < reads.size(); ++i)
        fragments[i] = mate == 0 ? next_fragment_[sample]++
                                 : fragment_of(sample, fragment_name(reads[i].header));
    const std::size_t parts = std::min<std::size_t>(
        placing_threads_, std::max<std::size_t>(1, reads.size() / kFewestReadsAThread));
    std::vector<std::future<AlignmentFile>> placed;
    for (std::size_t p = 0; p < parts; ++p)
        placed.push_back(std::async(std::launch::async, [&, p] {
            return place_reads(sample, mate, reads, fragments, reads.size() * p / parts,
                               reads.size() * (p + 1) / parts);
        }));
    // The pileup from the encoded reads, one thread's part after another: one pileup a sample,
    // however many threads placed its reads.
    for (std::future<AlignmentFile>& part : placed) {
        const std::size_t first = alignment_.reads();
        alignment_.append(part.get());
        alignment_.for_each_primary(first,
                                    [&](const PlacedRead& read) { builders_[sample].add(read); });
    }
}

AlignmentFile RunEvidence::place_reads(std::size_t sample, std::uint8_t mate,
                                       const EvidenceReads& reads,
                                       const std::vector<std::uint32_t>& fragments,
                                       std::size_t from, std::size_t to) const {
    AlignmentFile out(contigs_, names_of(samples_));
    ReadPlacer placer(table_, genes_);
    std::vector<GenePlacement> placements;
    std::vector<std::uint8_t> qualities;
    for (std::size_t i = from; i < to; ++i) {
        const EvidenceRead& read = reads[i];
        placer.place(reads, read, placements);
        if (placements.empty()) continue;
        const std::uint8_t quality = mapping_quality(placements);
        for (std::size_t p = 0; p < placements.size(); ++p) {
            const GenePlacement& placed = placements[p];
            scores_of(read.quality, placed.reverse, qualities);
            AlignedRead aligned;
            aligned.placed = {
                placed.gene,           placed.placement.gene_start,         placed.reverse,
                fragments[i],          placer.strand(read, placed.reverse), qualities,
                placed.placement.cigar};
            aligned.name = fragment_name(read.header);
            aligned.sample = static_cast<std::uint32_t>(sample);
            aligned.mate = mate;
            aligned.secondary = p > 0;
            aligned.mapping_quality = p == 0 ? quality : 0;
            out.add(aligned);
        }
    }
    return out;
}

void RunEvidence::finish() {
    if (placing_.valid()) placing_.get();
    pileups_.clear();
    for (PileupBuilder& builder : builders_) pileups_.push_back(builder.finish());
}

void RunEvidence::write(const Workspace& files, std::string_view version) {
    alignment_.write(files, version);
    write_reference_file(files, contigs_);
}

}  // namespace genestitch
