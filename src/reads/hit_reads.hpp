#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "reads/kept_reads.hpp"

namespace genestitch {

// Where the texts of a read go at its first `add`: into the hit reads' own arena, by default.
struct ReadTexts {
    bool stored = false;           // they live where they outlast the hit reads already
    KeptReads* keep_in = nullptr;  // kept there for the next pass, where its budget lasts
    bool sampled = false;          // for keep_in: the read is of the sample (see KeptRead)
};

// One entry of the hit-read map: a read kept for one gene whose slice it carries. Its hit key is
// gene ID + "<" + header.
struct HitRead {
    std::uint32_t gene;         // index into SliceTable::genes
    std::string_view header;    // the stripped header line, '@' included
    std::string_view sequence;  // as read (the unmarked copy)
    std::string_view marked;    // the marked form; kept only for linked reads, where asked
    std::uint32_t length;       // characters of the sequence
    bool linked;                // the marked form holds more than one "《"
};

// The hit reads of one clean-data file in hit-read map order. Headers and reads live in one arena,
// marked texts in one per gene; a repeated hit key takes the newer read in the place of the first.
class HitReads {
  public:
    // `header` and `sequence` are stored once per read, however many genes it hits, at its first
    // `add` (see ReadTexts); until then they must stay valid. Called as soon as a read may hit, so
    // that its place in the map is fetched while the read is searched.
    void begin_read(std::string_view header, std::string_view sequence, ReadTexts texts = {});
    // A read's other strand, its texts stored in the hit reads' own arena.
    void begin_other_strand(std::string_view header, std::string_view sequence) {
        begin_read(header, sequence);
    }
    void add(std::uint32_t gene, std::uint32_t length, std::string_view marked, bool linked);

    // Reading is over: the map that finds a read's entry goes, the entries stay. Nothing may be
    // added after.
    void end_reading() {
        slots_ = {};
        header_hashes_ = {};
        fingerprints_ = {};
        reading_over_ = true;
    }
    const HitRead& operator[](std::size_t entry) const { return entries_[entry]; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.size() == 0; }

  private:
    std::size_t slot_of(std::uint32_t fingerprint, std::uint32_t gene,
                        std::string_view header) const;
    void grow();

    Arena arena_;
    // Marked texts by gene: a gene's linked reads are then read from one stretch of memory.
    std::vector<Arena> marked_by_gene_;
    BlockArray<HitRead> entries_;
    struct Slot {
        std::uint32_t entry;        // entry index + 1, 0 when free
        std::uint32_t fingerprint;  // of header and gene: most probes end here
    };
    ZeroedArray<Slot> slots_;
    // Per entry, so that growing rehashes nothing: the low half of its header's hash, which
    // chooses the slot (maps stay below 2^32 slots), and its fingerprint.
    BlockArray<std::uint32_t> header_hashes_;
    BlockArray<std::uint32_t> fingerprints_;
    std::uint64_t header_hash_ = 0;
    std::string_view header_, sequence_;
    ReadTexts texts_;
    bool reading_over_ = false;
};

}  // namespace genestitch
