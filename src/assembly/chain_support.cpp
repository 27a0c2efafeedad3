#include "assembly/chain_support.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace genestitch {

void ChainSupport::add_read(int r, const std::vector<Marker>& markers,
                            std::vector<int>& last_read) {
    for (std::size_t i = 0; i < markers.size();) {
        std::size_t j = i;
        while (j + 1 < markers.size() && markers[j].position > 0 &&
               markers[j + 1].begin == markers[j].end &&
               markers[j + 1].position == markers[j].position + 1)
            ++j;
        for (std::size_t t = i; t <= j && markers[i].position > 0; ++t) {
            const auto entry = static_cast<std::size_t>(markers[t].position);
            const int furthest = markers[j].position;
            if (last_read[entry] != r) {
                last_read[entry] = r;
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
    if (first >= 1 && first <= entries_ && last <= entries_)
        for (int reach : reach_[static_cast<std::size_t>(first)])
            if (reach >= last && ++found >= cap) return found;
    if (!literal_reads_.empty()) {
        std::string chain;
        for (int i = first; i <= last; ++i) chain += marker_of_(i);
        found += count_chain_literally(literal_reads_, chain, cap - found);
    }
    return found;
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
