#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reads/hit_collector.hpp"

namespace genestitch {

// A read of a clean-data file that holds a slice of some gene on either strand, with its quality
// line where it has one as long as the read (else empty).
struct EvidenceRead {
    std::string_view header;
    std::string_view sequence;
    std::string_view quality;
};

// Consecutive evidence reads of one file, in file order, with their texts in one buffer that a
// batch keeps when cleared: batches go round between the reading and the placing threads, so a
// deep file's reads are written into memory already in use rather than fresh pages each time.
class EvidenceBatch {
  public:
    void add(std::string_view header, std::string_view sequence) {
        spans_.push_back({store(header), store(sequence), {}});
    }
    void set_last_quality(std::string_view quality) { spans_.back().quality = store(quality); }
    std::size_t size() const { return spans_.size(); }
    EvidenceRead operator[](std::size_t i) const {
        const Spans& s = spans_[i];
        return {view(s.header), view(s.sequence), view(s.quality)};
    }
    void clear() {
        texts_.clear();
        spans_.clear();
    }

  private:
    struct Span {
        std::uint32_t at = 0, size = 0;
    };
    struct Spans {
        Span header, sequence, quality;
    };
    Span store(std::string_view text) {
        const Span span{static_cast<std::uint32_t>(texts_.size()),
                        static_cast<std::uint32_t>(text.size())};
        texts_ += text;
        return span;
    }
    std::string_view view(Span span) const {
        return std::string_view(texts_).substr(span.at, span.size);
    }
    std::string texts_;
    std::vector<Spans> spans_;
};

// Where the evidence reads of a file go, batch by batch, in file order; and where empty batches
// come from, used ones where it has them.
class EvidenceSink {
  public:
    virtual ~EvidenceSink() = default;
    virtual void take(EvidenceBatch batch) = 0;
    virtual EvidenceBatch empty_batch() { return {}; }
};

// The reads of one file that a sample's evidence places on their genes: every read holding one
// slice or more, on either strand, whatever strands the pass's own search takes. Found during the
// pass's reading, beside its own search, and handed on in batches as they fill, so that a deep
// file's reads are placed while it is read instead of held until its end.
class EvidenceReads {
  public:
    // `table` and `sink` must outlive this; the table's slices are searched on both strands.
    EvidenceReads(const SliceTable& table, EvidenceSink& sink)
        : collector_(table, /*keep_marked_text=*/false, Strands::both),
          sink_(sink),
          batch_(sink.empty_batch()) {}

    // Every read of the file, in order; `quality` after it, when its record has one. A read the
    // pass's own search has found a hit is taken without searching it again, and one its filter
    // turned away on both strands (`no_slice`) is left without.
    void consider(std::string_view header, std::string_view sequence, bool hit = false,
                  bool no_slice = false);
    // consider() where whether the read is taken is known already.
    void take_if(std::string_view header, std::string_view sequence, bool taken);
    // What consider() asks of a read the pass found no hit in, asked on another thread with a
    // scratch of that thread's (scratch() gives one).
    bool holds_slice(std::string_view sequence, SearchScratch& scratch) const {
        return collector_.holds_slice(sequence, /*sampled=*/false, scratch);
    }
    SearchScratch scratch() const { return collector_.scratch(); }
    void quality(std::string_view quality);
    // The file is read: the last batch goes.
    void finish();

  private:
    void hand_on();

    HitCollector collector_;
    EvidenceSink& sink_;
    EvidenceBatch batch_;
    bool last_taken_ = false;  // the read before the quality line was kept
};

}  // namespace genestitch
