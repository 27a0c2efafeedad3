#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace genestitch {

// The BAI index of a coordinate-sorted BAM, built from each record's place and virtual offsets as
// the records are written. Written by us rather than by htslib, whose index is saved only under a
// file name it opens itself, which on Windows cannot name a file in a folder of Chinese name.
class AlignmentIndex {
  public:
    explicit AlignmentIndex(std::size_t references) : references_(references) {}
    // A record on reference `reference` over gene bases [begin, end), written from virtual offset
    // `start` up to `stop`. Records come in file order.
    void add(std::size_t reference, std::int64_t begin, std::int64_t end, std::uint64_t start,
             std::uint64_t stop);
    // The index file's bytes, each offset given to `add` turned into the file's by `file_offset`.
    std::string bytes(const std::function<std::uint64_t(std::uint64_t)>& file_offset) const;

  private:
    struct Reference {
        std::map<std::uint32_t, std::vector<std::pair<std::uint64_t, std::uint64_t>>> bins;
        std::vector<std::uint64_t> windows;  // per 16 kb: the first record's offset, 0 for none
        std::uint64_t first = 0, last = 0;   // offsets of its records' span
        std::uint64_t records = 0;
    };
    std::vector<Reference> references_;
};

}  // namespace genestitch
