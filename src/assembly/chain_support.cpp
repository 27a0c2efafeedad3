/*
 * Answers how many reads hold the markers of consecutive entries in a row. For each entry, reach_
 * lists one number per read that holds it: the furthest entry reached from there without a gap. A
 * chain first..last is then supported by the numbers in first's list that are at least last. Reads
 * that could not be cut into markers are searched as text and added to that count.
 */
#include "assembly/chain_support.hpp"

#include <algorithm>

namespace genestitch {

void ChainSupport::start(int reads, int entries, std::function<std::string(int)> marker_of) {
    reads_ = reads;
    entries_ = entries;
    const auto slots = static_cast<std::size_t>(entries) + 2;
    // The outer vector never shrinks, so lists emptied here keep their memory for the next order.
    if (reach_.size() < slots) reach_.resize(slots);
    for (std::size_t i = 0; i < slots; ++i) reach_[i].clear();
    last_read_.assign(slots, -1);
    literal_reads_.clear();
    marker_of_ = std::move(marker_of);
}

void ChainSupport::recount(const TokenizedReads& reads, std::span<const int> position_of,
                           int entries, std::function<std::string(int)> marker_of) {
    start(static_cast<int>(reads.ends.size() + reads.literal_reads.size()), entries,
          std::move(marker_of));
    literal_reads_ = reads.literal_reads;
    std::uint32_t at = 0;
    for (std::size_t r = 0; r < reads.ends.size(); ++r) {
        placed_.clear();
        // Tokens of all reads lie in one array, so `at` runs on from read to read. Id 0 is looked
        // up too, so position_of needs an element for it.
        for (; at < reads.ends[r]; ++at)
            placed_.push_back({position_of[reads.tokens[at].id], reads.tokens[at].follows});
        add_read(static_cast<int>(r), placed_);
    }
}

void ChainSupport::add_read(int r, std::span<const Placed> markers) {
    for (std::size_t i = 0; i < markers.size();) {
        std::size_t j = i;
        // Extends the run while markers touch and positions rise by one: touching markers at 2, 3,
        // 5 form the runs 2..3 and 5..5. Position 0 names no entry and is passed over.
        while (j + 1 < markers.size() && markers[j].position > 0 && markers[j + 1].follows &&
               markers[j + 1].position == markers[j].position + 1)
            ++j;
        for (std::size_t t = i; t <= j && markers[i].position > 0; ++t) {
            const auto entry = static_cast<std::size_t>(markers[t].position);
            const int furthest = markers[j].position;
            // An entry met again in the same read keeps its best reach only: runs 1..2 and 1..3
            // leave a single 3 for entry 1, so the read counts once.
            if (last_read_[entry] != r) {
                last_read_[entry] = r;
                reach_[entry].push_back(furthest);
            } else if (reach_[entry].back() < furthest) {
                reach_[entry].back() = furthest;
            }
        }
        i = j + 1;
    }
}

int ChainSupport::count(int first, int last, int cap) const {
    if (first > last) return std::min(reads_, cap);
    int found = 0;
    // A chain outside 1..entries_ has no list to look in and is left to the literal reads.
    if (first >= 1 && first <= entries_ && last <= entries_)
        for (int reach : reach_[static_cast<std::size_t>(first)])
            if (reach >= last && ++found >= cap) return found;
    // Only what is still needed to reach the cap is searched for, as text search costs more than
    // comparing numbers.
    return found +
           count_chain_in_literal_reads(literal_reads_, first, last, marker_of_, cap - found);
}

int count_chain_literally(const std::vector<std::string_view>& reads, std::string_view chain,
                          int cap) {
    int found = 0;
    for (std::string_view read : reads) {
        if (found >= cap) break;
        if (read.find(chain) != std::string_view::npos) ++found;
    }
    return found;
}

}  // namespace genestitch
