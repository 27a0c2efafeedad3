#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reads/hit_reads.hpp"

namespace genestitch {

// What the search of a block of reads (record_block.hpp) found, read by read, held until it is
// given to the hit reads, and to the next pass's and the evidence's reads, in file order. It takes
// a search's calls as HitReads does; the texts it must keep (the other strands, marked forms) it
// keeps in one buffer that stays when cleared.
class FoundHits {
  public:
    // What the evidence's reads make of a read, as far as its search could tell.
    enum class Evidence : std::uint8_t {
        left,   // no hit, and no slice on either strand
        taken,  // no hit, but a slice on a strand
        ask,    // a hit: taken where it adds a hit read, else asked as one without
    };
    struct Span {
        std::size_t at = 0, size = 0;
    };
    struct Add {
        std::uint32_t gene;
        std::uint32_t length;
        Span marked;
        bool linked;
    };
    // A strand of a read that added hits: the read as it is (its texts the record's), or its
    // other strand (texts of its own).
    struct Strand {
        bool other;
        Span header, sequence;
        std::size_t adds_end;  // its adds end there, the next strand's begin
    };
    struct Read {
        std::uint32_t record;  // in its block
        bool next_pass_holds;  // found no hit as it is, and the next pass's slices may hit it
        Evidence evidence;
        std::size_t strands_end;
    };

    // The calls of HitCollector::search.
    void begin_read(std::string_view, std::string_view, ReadTexts = {}) { forward_pending_ = true; }
    void begin_other_strand(std::string_view header, std::string_view sequence) {
        forward_pending_ = false;
        strands_.push_back({true, store(header), store(sequence), adds_.size()});
    }
    void add(std::uint32_t gene, std::uint32_t length, std::string_view marked, bool linked) {
        if (forward_pending_) {
            strands_.push_back({false, {}, {}, adds_.size()});
            forward_pending_ = false;
            forward_found_ = true;
        }
        // Only a linked read's marked form is kept (HitReads::add).
        adds_.push_back({gene, length, linked ? store(marked) : Span{}, linked});
        strands_.back().adds_end = adds_.size();
    }

    // Since the last end_read: a hit found on the read as it is, on either strand.
    bool found_forward() const { return forward_found_; }
    bool found_any() const { return strands_.size() > strands_begin_; }
    // The search of the `record`-th read is done; one with nothing to give is left out.
    void end_read(std::uint32_t record, bool next_pass_holds, Evidence evidence) {
        if (found_any() || next_pass_holds || evidence != Evidence::left)
            reads_.push_back({record, next_pass_holds, evidence, strands_.size()});
        strands_begin_ = strands_.size();
        forward_pending_ = forward_found_ = false;
    }

    const std::vector<Read>& reads() const { return reads_; }
    const std::vector<Strand>& strands() const { return strands_; }
    const std::vector<Add>& adds() const { return adds_; }
    std::string_view text(Span span) const {
        return std::string_view(texts_).substr(span.at, span.size);
    }
    void clear() {
        texts_.clear();
        reads_.clear();
        strands_.clear();
        adds_.clear();
        strands_begin_ = 0;
        forward_pending_ = forward_found_ = false;
    }

  private:
    Span store(std::string_view text) {
        const Span span{texts_.size(), text.size()};
        texts_ += text;
        return span;
    }

    std::string texts_;
    std::vector<Read> reads_;
    std::vector<Strand> strands_;
    std::vector<Add> adds_;
    std::size_t strands_begin_ = 0;  // of the read being searched
    bool forward_pending_ = false;   // begun as it is, nothing added yet
    bool forward_found_ = false;
};

}  // namespace genestitch
