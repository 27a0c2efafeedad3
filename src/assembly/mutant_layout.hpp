#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mutations/selection.hpp"
#include "reference/slices.hpp"

namespace genestitch {

// One attempt's layout of the gene, by reference: an entry is a kept mutation (its place among
// the kept ones, in table order) or a reference slice.
struct LayoutEntry {
    bool is_mutation;
    std::uint32_t index;  // the kept place, or the slice number - 1
};
struct LayoutPlan {
    std::vector<std::uint32_t> sorted;  // kept places by start number
    std::vector<LayoutEntry> order;     // every entry once, in gene order
    // Working room, kept so that an attempt allocates nothing.
    std::vector<bool> covered;
    std::vector<std::uint32_t> insertions;
    std::vector<std::uint32_t> placed;
};
// `kept` holds the key numbers of the kept mutations in table order. The plan's buffers are
// reused from one attempt to the next.
void plan_layout(std::span<const KeyNumbers> kept, std::size_t slices, LayoutPlan& plan);

// Runs `attempt` once per non-empty combination of `mutations` list positions: removal sets by
// size, each size in lexicographic order. `kept` holds the kept positions in the order a table
// would then hold them, where every mutation is restored before each attempt (a removed one
// comes back at the end) and the attempt's removal set deleted; `removed` is the removal set,
// ascending.
void for_each_attempt_by_position(
    std::size_t mutations,
    const std::function<void(std::span<const std::uint32_t> kept,
                             std::span<const std::size_t> removed)>& attempt);

}  // namespace genestitch
