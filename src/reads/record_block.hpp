#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "reads/read_records.hpp"

namespace genestitch {

// Consecutive reads of one file, in file order, with their texts in one buffer that the block
// keeps when cleared: blocks go round between the reading thread and the searching threads, so
// that a deep file's reads are copied into memory already in use rather than fresh pages.
class RecordBlock {
  public:
    struct Record {
        std::string_view header;
        std::string_view sequence;
        std::string_view quality;  // as ReadRecords gives it, where has_quality
        bool sampled = false;
        bool has_quality = false;
    };

    void add(const ReadRecord& read) {
        records_.push_back({store(read.header), store(read.sequence), {}, read.sampled, false});
    }
    // The quality line of the last read added.
    void set_last_quality(std::string_view quality) {
        records_.back().quality = store(quality);
        records_.back().has_quality = true;
    }
    std::size_t size() const { return records_.size(); }
    std::size_t bytes() const { return texts_.size(); }
    Record operator[](std::size_t i) const {
        const Spans& s = records_[i];
        return {view(s.header), view(s.sequence), view(s.quality), s.sampled, s.has_quality};
    }
    void clear() {
        texts_.clear();
        records_.clear();
    }

  private:
    struct Span {
        std::size_t at = 0, size = 0;
    };
    struct Spans {
        Span header, sequence, quality;
        bool sampled, has_quality;
    };
    Span store(std::string_view text) {
        const Span span{texts_.size(), text.size()};
        texts_ += text;
        return span;
    }
    std::string_view view(Span span) const {
        return std::string_view(texts_).substr(span.at, span.size);
    }
    std::string texts_;
    std::vector<Spans> records_;
};

}  // namespace genestitch
