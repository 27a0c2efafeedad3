#pragma once
#include <cstdint>
#include <vector>

#include "phasing/phasing_input.hpp"

namespace genestitch {

// The fragments of a set of change places, the places numbered 0 .. places - 1 in gene order: an
// observation's `change` is the place's number here, not the caller's change index.
struct BlockFragments {
    std::uint32_t places = 0;
    std::vector<FragmentGroup> groups;  // grouped, each observing at least one place
};

// Only the observations of `kept` (places of `from`, ascending), numbered by their position in it
// and grouped again.
BlockFragments projected(const BlockFragments& from, const std::vector<std::uint32_t>& kept);

}  // namespace genestitch
