#include "assembly/mutant_layout.hpp"

#include <algorithm>

namespace genestitch {

namespace {

// A stable sort without a buffer: the entries come nearly in order (a dozen mutations ahead of
// the slices, which are in order already), where moving each back into place is cheapest.
template <typename T, typename Less>
void sort_nearly_sorted(std::vector<T>& items, const Less& less) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!less(items[i], items[i - 1])) continue;
        const T moving = items[i];
        std::size_t j = i;
        for (; j > 0 && less(moving, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = moving;
    }
}

}  // namespace

void plan_layout(std::span<const KeyNumbers> kept, std::size_t slices, LayoutPlan& plan) {
    plan.sorted.clear();
    plan.order.clear();
    plan.covered.assign(slices + 1, false);
    plan.insertions.clear();
    plan.placed.clear();
    std::vector<bool>& covered = plan.covered;
    for (std::uint32_t i = 0; i < kept.size(); ++i) {
        plan.sorted.push_back(i);
        if (kept[i].is_insertion()) {
            plan.insertions.push_back(i);
            continue;
        }
        for (long long s = std::max(kept[i].start, 1LL);
             s <= kept[i].end && s <= static_cast<long long>(slices); ++s)
            covered[static_cast<std::size_t>(s)] = true;
    }
    sort_nearly_sorted(plan.sorted, [&kept](std::uint32_t a, std::uint32_t b) {
        return kept[a].start < kept[b].start;
    });
    // The gene order is the kept mutations (those that replace slices from slice 1 on) and the
    // uncovered slices sorted stably by start, the mutations listed first: a merge of the two,
    // each already in that order, where a mutation goes before a slice of its start.
    for (const std::uint32_t i : plan.sorted)
        if (!kept[i].is_insertion() && kept[i].start >= 1) plan.placed.push_back(i);
    std::size_t next = 0;
    for (std::uint32_t s = 0; s < slices; ++s) {
        if (covered[s + 1]) continue;
        for (; next < plan.placed.size() && kept[plan.placed[next]].start <= s + 1; ++next)
            plan.order.push_back({true, plan.placed[next]});
        plan.order.push_back({false, s});
    }
    for (; next < plan.placed.size(); ++next) plan.order.push_back({true, plan.placed[next]});

    auto start_of = [&kept](const LayoutEntry& e) {
        return e.is_mutation ? kept[e.index].start : static_cast<long long>(e.index) + 1;
    };
    for (const std::uint32_t insertion : plan.insertions) {
        const long long start = kept[insertion].start;
        std::size_t at = 0;
        for (std::size_t i = plan.order.size(); i-- > 0;)
            if (start_of(plan.order[i]) == start) {
                at = i;
                break;
            }
        plan.order.insert(plan.order.begin() + static_cast<std::ptrdiff_t>(at), {true, insertion});
    }
}

namespace {

// Steps `pick` (positions, ascending) to the next r-element combination of 0..n-1 in lexicographic
// order; false after the last one. Nothing is stored, as 2^n attempts can be far too many to list.
bool next_combination(std::vector<std::size_t>& pick, std::size_t n) {
    const std::size_t r = pick.size();
    std::size_t i = r;
    while (i > 0 && pick[i - 1] == n - r + i - 1) --i;
    if (i == 0) return false;
    ++pick[i - 1];
    for (std::size_t j = i; j < r; ++j) pick[j] = pick[j - 1] + 1;
    return true;
}

}  // namespace

void for_each_attempt_by_position(
    std::size_t mutations,
    const std::function<void(std::span<const std::uint32_t>, std::span<const std::size_t>)>&
        attempt) {
    // The table's own order: a restored position goes to the end, an erased one leaves.
    std::vector<std::uint32_t> order(mutations);
    for (std::uint32_t i = 0; i < mutations; ++i) order[i] = i;
    std::vector<bool> present(mutations, true);
    for (std::size_t r = 0; r < mutations; ++r) {
        std::vector<std::size_t> removal(r);
        for (std::size_t i = 0; i < r; ++i) removal[i] = i;
        do {
            for (std::uint32_t i = 0; i < mutations; ++i)
                if (!present[i]) {
                    order.push_back(i);
                    present[i] = true;
                }
            for (const std::size_t i : removal) {
                order.erase(std::find(order.begin(), order.end(), static_cast<std::uint32_t>(i)));
                present[i] = false;
            }
            attempt(order, removal);
        } while (next_combination(removal, mutations));
    }
}

}  // namespace genestitch
