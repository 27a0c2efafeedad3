/*
 * Counts how many fragments observe each pair of places and joins places into blocks by those
 * counts. The constructor does the counting and builds the neighbour lists, which blocks() then
 * walks.
 */
#include "phasing/place_links.hpp"

#include <algorithm>

namespace genestitch {

// `least` is raised to 1, or a pair no fragment covers, with a count of 0, would pass as linked.
PlaceLinks::PlaceLinks(const BlockFragments& fragments, int least)
    : least_(static_cast<std::uint64_t>(std::max(least, 1))), neighbours_(fragments.places) {
    for (const FragmentGroup& g : fragments.groups)
        for (std::size_t i = 0; i < g.observations.size(); ++i)
            for (std::size_t j = i + 1; j < g.observations.size(); ++j)
                together_[key(g.observations[i].change, g.observations[j].change)] += g.count;
    for (const auto& [pair, count] : together_) {
        if (count < least_) continue;
        // Undoes key(): the smaller place is in the upper 32 bits, the larger in the lower.
        const auto a = static_cast<std::uint32_t>(pair >> 32);
        const auto b = static_cast<std::uint32_t>(pair);
        neighbours_[a].push_back(b);
        neighbours_[b].push_back(a);
    }
    // The map has no fixed order, so sorting is what makes the lists ascending.
    for (std::vector<std::uint32_t>& n : neighbours_) std::sort(n.begin(), n.end());
}

std::uint64_t PlaceLinks::together(std::uint32_t a, std::uint32_t b) const {
    const auto found = together_.find(key(a, b));
    return found == together_.end() ? 0 : found->second;
}

std::vector<std::vector<std::uint32_t>> PlaceLinks::blocks() const {
    const auto places = static_cast<std::uint32_t>(neighbours_.size());
    // The value `places` means not yet in a block; block numbers stay below it.
    std::vector<std::uint32_t> block_of(places, places);
    std::vector<std::vector<std::uint32_t>> out;
    std::vector<std::uint32_t> stack;
    for (std::uint32_t first = 0; first < places; ++first) {
        if (block_of[first] != places) continue;
        const auto number = static_cast<std::uint32_t>(out.size());
        out.emplace_back();
        block_of[first] = number;
        stack.assign(1, first);
        while (!stack.empty()) {
            const std::uint32_t p = stack.back();
            stack.pop_back();
            out.back().push_back(p);
            for (const std::uint32_t q : neighbours_[p])
                if (block_of[q] == places) {
                    // Marked when pushed, so no place enters the stack twice. Links 0-2 and 2-4
                    // among five places give {0, 2, 4}, {1} and {3}.
                    block_of[q] = number;
                    stack.push_back(q);
                }
        }
        std::sort(out.back().begin(), out.back().end());
    }
    return out;
}

}  // namespace genestitch
