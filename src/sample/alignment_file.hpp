#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/workspace.hpp"
#include "sample/placed_read.hpp"

struct bam1_t;

namespace genestitch {

inline constexpr std::string_view kAlignmentFileName = "00_比对.bam";
inline constexpr std::string_view kAlignmentIndexName = "00_比对.bam.bai";

// One gene as the alignment file names it.
struct AlignmentContig {
    std::string name;           // as the VCF names it (contig_names.hpp)
    std::string_view sequence;  // for each read's NM and MD
};

// What the alignment file says of a read beyond its place.
struct AlignedRead {
    PlacedRead placed;
    std::string_view name;     // the header's first word, without '@' and a mate's "/1" or "/2"
    std::uint32_t sample = 0;  // its read group
    std::uint8_t mate = 0;     // 1 or 2: which file of a pair the read is from; 0 unpaired
    bool secondary = false;    // placed better on another gene
    std::uint8_t mapping_quality = 60;
};

// The reads of a run's samples on their genes, as a coordinate-sorted BAM with its BAI index:
// one read group per sample, the reads' own qualities, NM and MD, mates' fields from each other.
// Each read is encoded once when added and kept in one buffer until the file is written.
class AlignmentFile {
  public:
    AlignmentFile(std::vector<AlignmentContig> contigs, std::vector<std::string> samples);
    void add(const AlignedRead& read);
    // Takes in the reads another file of the same genes and samples holds, after these.
    void append(AlignmentFile&& part);
    // Calls take(const PlacedRead&) for each read from the `first`-th added on, in order, placed
    // where it lies best (secondary placements left out), decoded from what the file holds.
    template <typename Take>
    void for_each_primary(std::size_t first, Take&& take) const {
        for (std::size_t i = first; i < records_.size(); ++i)
            if (!records_[i].secondary) take(decoded(records_[i]));
    }
    // A sample the reads of which come after those named at the start.
    void add_read_group(std::string sample) { samples_.push_back(std::move(sample)); }
    std::size_t reads() const { return records_.size(); }
    // Writes kAlignmentFileName and kAlignmentIndexName, each whole or not at all; `version` is
    // the program's, for the header.
    void write(const Workspace& files, std::string_view version);

  private:
    struct Record {
        std::uint32_t chunk;  // its bytes in chunks_[chunk], from `at`
        std::uint32_t at;
        std::uint32_t size;
        std::uint32_t gene, start, end;
        std::uint32_t sample, fragment;
        std::uint8_t mate;
        bool reverse, secondary;
    };
    const PlacedRead& decoded(const Record& r) const;
    std::string header_bytes(std::string_view version) const;
    void set_mates();
    void write_records(OutputFile& out, std::string_view version, std::string& index) const;

    std::vector<AlignmentContig> contigs_;
    std::vector<std::string> samples_;
    std::vector<Record> records_;
    // The encoded reads, in the chunks each placing thread filled: taken in whole, never copied.
    std::vector<std::string> chunks_ = std::vector<std::string>(1);
    std::string& bytes_of(const Record& r) { return chunks_[r.chunk]; }
    std::string md_;
    // The record `add` encodes in, one a file (each placing thread fills a file of its own).
    struct FreeRecord {
        void operator()(bam1_t* b) const;
    };
    std::unique_ptr<bam1_t, FreeRecord> record_;
    // What `decoded` gives views of.
    mutable PlacedRead decoded_;
    mutable std::string sequence_;
    mutable std::vector<CigarUnit> cigar_;
};

// A read's MD tag and edit distance against its gene.
void md_and_edit_distance(const PlacedRead& read, std::string_view gene, std::string& md,
                          std::uint32_t& edit_distance);

}  // namespace genestitch
