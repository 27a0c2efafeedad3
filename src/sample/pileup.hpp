#pragma once
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sample/placed_read.hpp"

namespace genestitch {

// What a read shows in place of the gene at one place.
enum class ChangeKind : std::uint8_t {
    substitution,  // one base for another
    insertion,     // bases the gene lacks, before `start`
    deletion,      // the gene's bases [start, end) missing
    complex,       // several of the above close together in one read, as one change
};

// A change against the gene: the gene's bases [start, end) read as `bases`.
struct Change {
    ChangeKind kind = ChangeKind::substitution;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string bases;
    bool operator==(const Change&) const = default;
};

// Whether a change moves the reading frame: the bases it removes and adds differ by other than a
// whole number of codons.
inline bool shifts_frame(const Change& change) {
    const std::size_t removed = change.end - change.start, added = change.bases.size();
    return (removed > added ? removed - added : added - removed) % 3 != 0;
}

// The reads and fragments at a place that show one allele, by strand, with their base qualities.
struct AlleleCounts {
    std::uint32_t reads = 0;
    std::uint32_t fragments = 0;  // mates showing it count once
    std::uint32_t forward = 0;    // reads whose forward strand lies on the gene
    std::uint32_t reverse = 0;
    std::uint64_t quality_sum = 0;  // of the reads with known qualities: the change's mean each
    std::uint32_t with_quality = 0;
    // Of `reads`, those whose bases here are of a quality the verdicts count (is_counted_base;
    // reads without qualities included), by strand.
    std::uint32_t counted_forward = 0;
    std::uint32_t counted_reverse = 0;
    double mean_quality() const {
        return with_quality == 0 ? 0 : static_cast<double>(quality_sum) / with_quality;
    }
};

// Base qualities at a place in bins of kQualityBinWidth (the last bin holds every higher one),
// and the bases read without a quality line: what the chance of an error there is made from,
// per read, without keeping every read's quality.
inline constexpr std::uint8_t kQualityBinWidth = 5;
inline constexpr std::size_t kQualityBins = 9;  // 0-4, 5-9, ..., 40 and over
struct QualityBins {
    std::array<std::uint32_t, kQualityBins> reads{};
    std::uint32_t unknown = 0;
    void count(std::uint8_t quality) {
        if (quality == kUnknownQuality)
            ++unknown;
        else
            ++reads[std::min<std::size_t>(quality / kQualityBinWidth, kQualityBins - 1)];
    }
    // The lowest quality of a bin: what its reads are taken to have.
    static std::uint8_t lowest_of(std::size_t bin) {
        return static_cast<std::uint8_t>(bin * kQualityBinWidth);
    }
};

// One gene position of one sample.
struct PositionCounts {
    std::uint32_t depth = 0;      // reads whose alignment spans the base, deletions included
    std::uint32_t fragments = 0;  // the same, mates counted once
    std::uint32_t forward = 0;    // of `depth`, reads on the gene's strand
    AlleleCounts reference;       // reads showing the gene's own base
    QualityBins qualities;        // of the reads that read a base here, whichever
};

// An elementary change of a read with the read bases it spans: what changes_of works on, in a
// list its caller keeps so that reads cost no allocation each.
struct ReadEvent {
    Change change;
    std::uint32_t read_begin, read_end;
};

// A gene's pileup: every position, and every change a read shows.
struct GenePileup {
    std::vector<PositionCounts> positions;  // one per gene base
    // By first sighting; in blocks, so that the hundreds of thousands a deep gene's sequencing
    // errors make are never copied to grow, nor held twice over.
    std::deque<std::pair<Change, AlleleCounts>> changes;
};

// The pileup of one sample over its genes, built read by read; mates are known by their fragment
// number and counted once per fragment when `finish` is called.
class PileupBuilder {
  public:
    // `genes`: the gene sequences, by the index reads name.
    explicit PileupBuilder(std::vector<std::string_view> genes);
    void add(const PlacedRead& read);
    // The pileups, by gene; the builder keeps only its reads (reads_of) from here on.
    std::vector<GenePileup> finish();

    // A read as the pileup saw it: its span on its gene and the changes it shows there.
    struct ReadSummary {
        std::uint32_t fragment, gene, start, end;  // end: past the last gene base spanned
        std::uint32_t first_change, changes;       // its changes in change_ids()
        std::uint32_t ends = kNoEnds;              // its bases at the gene's ends, in ends_
    };
    static constexpr std::uint32_t kNoEnds = UINT32_MAX;
    // What a read reads at one of its gene's ends, whether the alignment kept or clipped it: at
    // the start its bases up to the one aligned at gene base `gene_at` (exclusive), at the end
    // its bases from the one aligned at `gene_at` on. Empty where it does not reach within
    // kEndViewBases of that end.
    struct EndBases {
        std::string_view bases;
        std::uint32_t gene_at = 0;
    };
    EndBases start_of(const ReadSummary& read) const { return end_bases(read, true); }
    EndBases end_of(const ReadSummary& read) const { return end_bases(read, false); }
    // After finish(): the reads of one gene, by fragment (mates next to each other), and the
    // changes they show, as indices into the gene's GenePileup::changes.
    std::span<const ReadSummary> reads_of(std::uint32_t gene) const;
    std::span<const std::uint32_t> changes_of_read(const ReadSummary& read) const {
        return std::span(change_ids_).subspan(read.first_change, read.changes);
    }
    // The reads go, once what needs them has read them: the pileups stay.
    void forget_reads();

  private:
    struct ReadEnds {
        std::uint32_t start_offset = 0, start_length = 0, start_gene_at = 0;
        std::uint32_t end_offset = 0, end_length = 0, end_gene_at = 0;
    };
    EndBases end_bases(const ReadSummary& read, bool start) const;
    std::uint32_t keep_ends(const PlacedRead& read, std::uint32_t start_read_at,
                            std::uint32_t end_read_at, std::uint32_t start_gene_at,
                            std::uint32_t end_gene_at);
    std::uint32_t change_id(std::uint32_t gene, const Change& change);
    void count_change(const PlacedRead& read, const Change& change, double mean_quality);
    void count_mates(const ReadSummary& a, const ReadSummary& b);

    std::vector<std::string_view> genes_;
    std::vector<GenePileup> pileups_;
    std::vector<std::unordered_multimap<std::uint64_t, std::uint32_t>> change_index_;  // per gene
    std::vector<ReadSummary> reads_;
    std::vector<std::uint32_t> change_ids_;
    std::vector<ReadEnds> ends_;
    std::string end_bases_;
    std::string key_;
    std::vector<Change> read_changes_;
    std::vector<double> read_change_qualities_;
    std::vector<ReadEvent> read_events_;
};

// The changes a read shows, each elementary change and, where several lie within
// kComplexChangeGap bases of each other, their span as one complex change too; with the mean base
// quality of each (kUnknownQuality where the read has none).
void changes_of(const PlacedRead& read, std::string_view gene, std::vector<Change>& out,
                std::vector<double>& qualities, std::vector<ReadEvent>& events);

}  // namespace genestitch
