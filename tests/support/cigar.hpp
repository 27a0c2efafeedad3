#pragma once
// CIGAR runs written as the alignments' own letters, for the tables of the sample layer's tests.
#include <cstdint>

#include "sample/placed_read.hpp"

namespace genestitch::testing {

inline CigarUnit M(std::uint32_t n) {
    return cigar_unit(CigarOp::match, n);
}
inline CigarUnit I(std::uint32_t n) {
    return cigar_unit(CigarOp::insertion, n);
}
inline CigarUnit D(std::uint32_t n) {
    return cigar_unit(CigarOp::deletion, n);
}
inline CigarUnit S(std::uint32_t n) {
    return cigar_unit(CigarOp::soft_clip, n);
}

}  // namespace genestitch::testing
