#include "assembly/mutant_layout.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <unordered_set>

namespace genestitch {

MutantLayout lay_out(const MutationTable& kept, const GeneSlices& gene) {
    MutantLayout layout;
    std::vector<std::pair<long long, std::size_t>> by_start;  // for the sorted mutation map
    std::unordered_set<long long> covered;
    std::vector<std::string> insertions;
    for (const auto& [key, sequence] : kept) {
        const KeyNumbers numbers = key_numbers(key);
        by_start.emplace_back(numbers.start, layout.slice_table.size());
        layout.slice_table.emplace_back(key, sequence);
        if (numbers.is_insertion())
            insertions.push_back(key);
        else
            for (long long s = numbers.start;
                 s <= numbers.end && s <= static_cast<long long>(gene.slices.size()); ++s)
                covered.insert(s);
    }
    std::stable_sort(by_start.begin(), by_start.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [start, at] : by_start)
        layout.sorted_mutations.push_back(layout.slice_table[at]);
    for (const Slice& slice : gene.slices)
        if (!covered.count(slice.number))
            layout.slice_table.emplace_back(slice.key, slice.sequence);

    std::vector<std::pair<long long, std::string>> placed;  // (start number, key)
    for (const auto& [key, sequence] : layout.slice_table) {
        const KeyNumbers numbers = key_numbers(key);
        if (!numbers.is_insertion() && numbers.start >= 1) placed.emplace_back(numbers.start, key);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const std::string& insertion : insertions) {
        const long long start = key_numbers(insertion).start;
        std::size_t at = 0;
        for (std::size_t i = placed.size(); i-- > 0;)
            if (placed[i].first == start) {
                at = i;
                break;
            }
        placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(at), {start, insertion});
    }
    for (auto& entry : placed) layout.order.push_back(std::move(entry.second));
    return layout;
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

void for_each_attempt(
    MutationTable table,
    const std::function<void(const MutationTable&, const std::vector<std::string>&)>& attempt) {
    const MutationTable backup = table;
    const std::vector<std::string> keys = table.keys();
    for (std::size_t r = 0; r < keys.size(); ++r) {
        std::vector<std::size_t> removal(r);
        for (std::size_t i = 0; i < r; ++i) removal[i] = i;
        do {
            for (const auto& [key, sequence] : backup) table.set(key, sequence);
            std::vector<std::string> removed;
            for (std::size_t i : removal) {
                table.erase(keys[i]);
                removed.push_back(keys[i]);
            }
            attempt(table, removed);
        } while (next_combination(removal, keys.size()));
    }
}

}  // namespace genestitch
