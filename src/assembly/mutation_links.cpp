/*
 * Notes which of the given keys each marked read carries, then counts the reads shared by every
 * two keys. Keys travel as their positions in `keys`, so both steps need the same list in the same
 * order.
 */
#include "assembly/mutation_links.hpp"

#include <algorithm>
#include <cassert>

#include "reference/notation.hpp"

namespace genestitch {

CarriedMutations carried_mutations(const WorkingCopy& marked,
                                   const std::vector<std::string>& keys) {
    std::unordered_map<std::string_view, std::uint16_t> index;
    for (std::size_t i = 0; i < keys.size(); ++i)
        index.emplace(keys[i], static_cast<std::uint16_t>(i));
    CarriedMutations out;
    out.first.reserve(marked.reads.size() + 1);
    // Marking knows where its markers stand; their keys are looked up, not searched for.
    for (const MarkedRead& read : marked.reads) {
        const std::size_t begin = out.places.size();
        for (const TextSpan& span : read.markers) {
            const std::string_view key = std::string_view(read.text).substr(
                span.begin + kOpenBracket.size(),
                span.end - span.begin - kOpenBracket.size() - kCloseBracket.size());
            const auto found = index.find(key);
            // The search starts at this read's own entries, so a key marked twice in one read is
            // kept once and the pair counts are of reads, not markers.
            if (found != index.end() &&
                std::find(out.places.begin() + static_cast<std::ptrdiff_t>(begin), out.places.end(),
                          found->second) == out.places.end())
                out.places.push_back(found->second);
        }
        // A read with no known key still adds an entry: reads carrying 2, 0 and 1 keys append 2,
        // 2, 3.
        out.first.push_back(static_cast<std::uint32_t>(out.places.size()));
    }
    return out;
}

MutationLinks::MutationLinks(const CarriedMutations& carried, const std::vector<std::string>& keys)
    : size_(keys.size()), pairs_(keys.size() * keys.size(), 0) {
    // Places are 16-bit, so positions in a longer list would wrap onto earlier keys.
    assert(keys.size() <= UINT16_MAX);
    for (std::size_t i = 0; i < keys.size(); ++i) index_.emplace(keys[i], i);
    // With three keys, a read carrying 0 and 2 raises cells 0, 2, 6 and 8; the table is symmetric
    // and its diagonal counts each key's own reads.
    for (std::size_t r = 0; r < carried.reads(); ++r)
        for (const std::size_t a : carried.of(r))
            for (const std::size_t b : carried.of(r)) ++pairs_[a * size_ + b];
}

int MutationLinks::both(std::string_view a, std::string_view b) const {
    const auto i = index_.find(a), j = index_.find(b);
    if (i == index_.end() || j == index_.end()) return 0;
    return pairs_[i->second * size_ + j->second];
}

}  // namespace genestitch
