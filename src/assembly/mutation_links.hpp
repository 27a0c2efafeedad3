#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembly/combination_search.hpp"

namespace genestitch {

// Per read of the copy, the places in `keys` of the mutations it carries, each once; read once the
// search has marked every mutation in them.
// Kept flat: a deep gene has tens of thousands of reads.
struct CarriedMutations {
    std::vector<std::uint32_t> first{0};  // per read, where its places begin; then the end
    std::vector<std::uint16_t> places;
    std::size_t reads() const { return first.size() - 1; }
    std::span<const std::uint16_t> of(std::size_t read) const {
        return {places.data() + first[read], places.data() + first[read + 1]};
    }
};
CarriedMutations carried_mutations(const WorkingCopy& marked, const std::vector<std::string>& keys);

// For every two selected mutations, the reads that carry both: which mutations occur together in
// one molecule. Read from the gene's reads once the search has marked every mutation in them.
class MutationLinks {
  public:
    MutationLinks() = default;
    MutationLinks(const CarriedMutations& carried, const std::vector<std::string>& keys);
    // Reads holding the markers of both; 0 for a key that was not searched.
    int both(std::string_view a, std::string_view b) const;

  private:
    // Looked up by view: a record's keys are asked for without a copy each.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
    std::size_t size_ = 0;
    std::vector<int> pairs_;  // index a * size_ + index b
};

}  // namespace genestitch
