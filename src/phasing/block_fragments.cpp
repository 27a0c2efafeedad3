/*
 * Narrows fragments to chosen places: a lookup table renumbers their observations, and the reduced
 * groups are grouped again.
 */
#include "phasing/block_fragments.hpp"

#include <limits>

namespace genestitch {

BlockFragments projected(const BlockFragments& from, const std::vector<std::uint32_t>& kept) {
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> number(from.places, kNone);
    // With kept = {2, 5}, place 2 becomes 0, place 5 becomes 1 and the rest stay kNone; the index
    // is unchecked, so kept places must lie below from.places.
    for (std::uint32_t i = 0; i < kept.size(); ++i) number[kept[i]] = i;
    BlockFragments out;
    out.places = static_cast<std::uint32_t>(kept.size());
    out.groups.reserve(from.groups.size());
    for (const FragmentGroup& g : from.groups) {
        FragmentGroup p;
        p.count = g.count;
        for (const Observation& o : g.observations)
            if (number[o.change] != kNone) p.observations.push_back({number[o.change], o.carries});
        if (!p.observations.empty()) out.groups.push_back(std::move(p));
    }
    // Groups that differed only at dropped places may now be alike.
    out.groups = grouped(std::move(out.groups));
    return out;
}

}  // namespace genestitch
