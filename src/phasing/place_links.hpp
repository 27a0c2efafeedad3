#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "phasing/block_fragments.hpp"

namespace genestitch {

// Which change places fragments cover together: per two places, the fragments observing both.
// Places are linked when at least `least` fragments do; a block is a set that links join.
class PlaceLinks {
  public:
    // Costs the sum over groups of their observations squared: a fragment covers a few places.
    PlaceLinks(const BlockFragments& fragments, int least);
    std::uint64_t together(std::uint32_t a, std::uint32_t b) const;
    bool linked(std::uint32_t a, std::uint32_t b) const { return together(a, b) >= least_; }
    // The places linked to `place`, ascending.
    const std::vector<std::uint32_t>& neighbours(std::uint32_t place) const {
        return neighbours_[place];
    }
    // The blocks, each its places ascending, by first place.
    std::vector<std::vector<std::uint32_t>> blocks() const;

  private:
    static std::uint64_t key(std::uint32_t a, std::uint32_t b) {
        return a < b ? std::uint64_t{a} << 32 | b : std::uint64_t{b} << 32 | a;
    }
    std::uint64_t least_;
    std::unordered_map<std::uint64_t, std::uint64_t> together_;
    std::vector<std::vector<std::uint32_t>> neighbours_;
};

}  // namespace genestitch
