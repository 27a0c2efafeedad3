/*
 * Prepares and checks the fragments that phasing works on. grouped merges equal observation lists,
 * and fault_in returns the first fault it meets, or an empty string.
 */
#include "phasing/phasing_input.hpp"

#include <algorithm>

namespace genestitch {

std::vector<FragmentGroup> grouped(std::vector<FragmentGroup> fragments) {
    std::erase_if(fragments, [](const FragmentGroup& g) { return g.observations.empty(); });
    // Sorting brings equal lists side by side, so comparing with the last one kept finds every
    // duplicate: two equal lists counting 1 and 2 become one counting 3.
    std::sort(fragments.begin(), fragments.end(),
              [](const FragmentGroup& a, const FragmentGroup& b) {
                  return a.observations < b.observations;
              });
    std::vector<FragmentGroup> out;
    for (FragmentGroup& g : fragments) {
        if (!out.empty() && out.back().observations == g.observations)
            out.back().count += g.count;
        else
            out.push_back(std::move(g));
    }
    return out;
}

std::string fault_in(const GeneFragments& input) {
    std::vector<std::uint32_t> names;
    names.reserve(input.changes.size());
    for (const PhasingChange& c : input.changes) names.push_back(c.index);
    // Sorted once for two uses: equal names become neighbours, and the binary search below needs
    // the order.
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        return "a change index is named twice";
    for (const FragmentGroup& g : input.fragments) {
        if (g.count == 0) return "a fragment group counts no fragment";
        for (std::size_t i = 0; i < g.observations.size(); ++i) {
            const std::uint32_t change = g.observations[i].change;
            // Comparing with >= catches both a wrong order and a repeated change.
            if (i > 0 && g.observations[i - 1].change >= change)
                return "a fragment's observations are not sorted by change, each once";
            if (!std::binary_search(names.begin(), names.end(), change))
                return "a fragment observes change " + std::to_string(change) +
                       ", which the gene does not have";
        }
    }
    return {};
}

}  // namespace genestitch
