#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "io/spill_file.hpp"
#include "io/workspace.hpp"
#include "sample/placed_read.hpp"

struct bam1_t;

namespace genestitch {

inline constexpr std::string_view kAlignmentFileName = "00_比对.bam";
inline constexpr std::string_view kAlignmentIndexName = "00_比对.bam.bai";
// Where the placed reads wait for the alignment file, while the run lasts.
inline constexpr std::string_view kAlignmentSpillName = "00_比对.bam.reads.tmp";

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

// Reads encoded as BAM records in the order they are added: what one placing thread fills, for
// the alignment file to take whole.
class EncodedReads {
  public:
    explicit EncodedReads(const std::vector<AlignmentContig>& contigs);
    // `read_group`: the name of the read's sample.
    void add(const AlignedRead& read, std::string_view read_group);
    std::size_t size() const { return records_.size(); }
    // Calls take(const PlacedRead&) for each read in order, placed where it lies best (secondary
    // placements left out), decoded from what is encoded.
    template <typename Take>
    void for_each_primary(Take&& take) const {
        for (const Record& r : records_)
            if (!r.secondary) take(decoded(r));
    }

  private:
    friend class AlignmentFile;
    struct Record {
        std::uint64_t at;  // its bytes, in the encoded reads or the alignment file's store
        std::uint32_t size;
        std::uint32_t gene, start, end;
        std::uint32_t sample, fragment;
        std::uint8_t mate;
        bool reverse, secondary;
    };
    const PlacedRead& decoded(const Record& r) const;

    const std::vector<AlignmentContig>* contigs_;
    std::vector<Record> records_;
    std::string bytes_;
    std::string md_;
    struct FreeRecord {
        void operator()(bam1_t* b) const;
    };
    std::unique_ptr<bam1_t, FreeRecord> record_;
    // What `decoded` gives views of.
    mutable PlacedRead decoded_;
    mutable std::string sequence_;
    mutable std::vector<CigarUnit> cigar_;
};

// Reads sorted and stored at a time: a few runs to merge even for a deep sample, each sorted in
// memory that stays small beside the reads' own texts.
inline constexpr std::size_t kSpilledRunBytes = std::size_t{2} << 20;

// The reads of a run's samples on their genes, as a coordinate-sorted BAM with its BAI index:
// one read group per sample, the reads' own qualities, NM and MD, mates' fields from each other.
// What is kept of each read in memory is its place and mate (some 40 bytes); its record goes,
// sorted with those taken before it up to kSpilledRunBytes, to a temporary file of the run's own
// when one is given (kAlignmentSpillName), else to memory, and the file is written by merging
// those runs.
class AlignmentFile {
  public:
    AlignmentFile(std::vector<AlignmentContig> contigs, std::vector<std::string> samples);
    // Records go to kAlignmentSpillName in `files` from here on, sorted `run_bytes` at a time.
    void spill_to(const Workspace& files, std::size_t run_bytes = kSpilledRunBytes);
    void add(const AlignedRead& read);
    // Takes the reads another thread encoded for the same genes, after these.
    void append(EncodedReads&& part);
    // A sample the reads of which come after those named at the start.
    void add_read_group(std::string sample) { samples_.push_back(std::move(sample)); }
    std::size_t reads() const { return written_reads_ + records_.size() + pending_.size(); }
    // Writes kAlignmentFileName and kAlignmentIndexName, each whole or not at all; `version` is
    // the program's, for the header. The reads are of no use after, and go.
    void write(const Workspace& files, std::string_view version);
    // write() in two steps: both files written under their .tmp names, on any thread, and put in
    // place, once the run has reached the point where they are written.
    void write_aside(const Workspace& files, std::string_view version);
    void put_in_place(const Workspace& files);

  private:
    using Record = EncodedReads::Record;
    struct Run {
        std::size_t first, end;  // its records in records_, in coordinate order
    };
    void store_pending_run();
    std::uint64_t store(std::string_view bytes);
    void load(std::uint64_t at, char* into, std::size_t size);
    std::vector<std::uint32_t> mates() const;
    std::string header_bytes(std::string_view version) const;
    void write_records(OutputFile& out, std::string_view version, std::string& index);
    void patch_mate(std::string& bytes, const Record& r, const Record* mate) const;

    std::vector<AlignmentContig> contigs_;
    std::vector<std::string> samples_;
    BlockArray<Record> records_;  // run by run; never moved, so a deep run holds no spare copy
    std::vector<Run> runs_;
    EncodedReads pending_;  // what the next run takes; `add` encodes here
    std::unique_ptr<SpillFile> spill_;
    std::size_t run_bytes_ = kSpilledRunBytes;
    std::string held_;  // the runs' bytes where there is no spill
    std::size_t written_reads_ = 0;
    AsideFile aside_alignment_, aside_index_;
};

// A read's MD tag and edit distance against its gene.
void md_and_edit_distance(const PlacedRead& read, std::string_view gene, std::string& md,
                          std::uint32_t& edit_distance);

}  // namespace genestitch
