#include "assembly/chain_support.hpp"

#include <algorithm>

namespace genestitch {

namespace {

constexpr std::string_view kOpen = "《";
constexpr std::string_view kClose = "》";

struct Marker {
    std::size_t begin, end;  // the marker text, brackets included
    int position;
};

// Cuts a marked read into markers; false when its brackets do not alternate as markers'.
bool parse_markers(std::string_view text, const EntryLookup& lookup, std::vector<Marker>& out) {
    out.clear();
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = text.find(kOpen, pos);
        const std::size_t close = text.find(kClose, pos);
        if (open == std::string_view::npos) return close == std::string_view::npos;
        if (close == std::string_view::npos || close < open) return false;
        const std::size_t content = open + kOpen.size();
        const std::size_t next_open = text.find(kOpen, content);
        if (next_open != std::string_view::npos && next_open < close) return false;
        out.push_back({open, close + kClose.size(), lookup(text.substr(content, close - content))});
        pos = close + kClose.size();
    }
}

}  // namespace

ChainSupport::ChainSupport(const std::vector<std::string_view>& reads, int entries,
                           const EntryLookup& lookup, std::function<std::string(int)> marker_of)
    : reads_(static_cast<int>(reads.size())),
      entries_(entries),
      reach_(static_cast<std::size_t>(entries) + 2),
      marker_of_(std::move(marker_of)) {
    std::vector<Marker> markers;
    std::vector<std::pair<int, int>> held;  // (entry, furthest entry) for one read
    for (std::string_view read : reads) {
        if (!parse_markers(read, lookup, markers)) {
            literal_reads_.push_back(read);
            continue;
        }
        held.clear();
        for (std::size_t i = 0; i < markers.size();) {
            std::size_t j = i;
            while (j + 1 < markers.size() && markers[j].position > 0 &&
                   markers[j + 1].begin == markers[j].end &&
                   markers[j + 1].position == markers[j].position + 1)
                ++j;
            if (markers[i].position > 0)
                for (std::size_t t = i; t <= j; ++t) held.emplace_back(markers[t].position, markers[j].position);
            i = j + 1;
        }
        std::sort(held.begin(), held.end());
        for (std::size_t t = 0; t < held.size(); ++t)
            if (t + 1 == held.size() || held[t + 1].first != held[t].first)
                reach_[static_cast<std::size_t>(held[t].first)].push_back(held[t].second);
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

int count_chain_literally(const std::vector<std::string_view>& reads, std::string_view chain, int cap) {
    int found = 0;
    for (std::string_view read : reads) {
        if (found >= cap) break;
        if (read.find(chain) != std::string_view::npos) ++found;
    }
    return found;
}

}  // namespace genestitch
